#pragma once
// The product's name as the user sees it, for what the application layer
// shows the session itself (the autostart entry). The context re-exports it.
#include <string_view>

#include "nucleo/produto.hpp"

namespace trelvo::aplicacao {

inline constexpr std::string_view kNomeProduto = nucleo::kNomeProduto;

}  // namespace trelvo::aplicacao
