#pragma once
// Writing every byte to a descriptor, through short writes and interrupts.
#include <string_view>

#include "nucleo/resultado.hpp"

namespace trelvo {

Status escrever_tudo(int fd, std::string_view bytes);

}  // namespace trelvo
