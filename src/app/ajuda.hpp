#pragma once
// The "--help" texts of the bar and of the guardian, in the user's language.
#include <string_view>

namespace trelvo::app {

std::string_view ajuda_da_barra(bool portugues);
std::string_view ajuda_do_guardiao(bool portugues);

}  // namespace trelvo::app
