#pragma once
// The pointer over the shell's own windows, by label: the shell notes it as
// the window sees the pointer come, move and go; others read it from any
// thread. A Wayland client is told of the pointer over its own surfaces only.
#include <optional>
#include <string>

#include "casca/casca.hpp"

namespace trelvo::casca {

// `onde`: physical pixels from the window's top-left corner; none once the
// pointer left it.
void anotar_ponteiro(const std::string& rotulo, std::optional<Posicao> onde);
std::optional<Posicao> ponteiro_sobre(const std::string& rotulo);

}  // namespace trelvo::casca
