#pragma once
// The product's name as the user sees it: the desktop entry, the autostart
// entry and the toasts all carry it, so every layer reads this one constant.
#include <string_view>

namespace trelvo::nucleo {

inline constexpr std::string_view kNomeProduto = "Velunor";

}  // namespace trelvo::nucleo
