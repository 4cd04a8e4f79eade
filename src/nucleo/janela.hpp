#pragma once
// The one id of a top-level window everywhere in the program: the X window
// id on Linux (a window handle on Windows), in the signed 64-bit form it has
// in IPC replies and arguments; 0 means none.
#include <cstdint>

namespace trelvo::nucleo {

using IdJanela = std::int64_t;

inline std::int64_t id_janela_para_json(IdJanela j) { return j; }
inline IdJanela id_janela_de_json(std::int64_t v) { return v; }

}  // namespace trelvo::nucleo
