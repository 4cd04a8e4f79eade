#pragma once
// Raising the calling thread above the process's own priority, for the
// threads that must see a key before the desktop does. Linux in
// plataforma/linux/prioridade_linux.cpp: the thread's nice value, one step
// down for "above normal" and two for "highest" (an ordinary user may only
// do so where RLIMIT_NICE allows it).
#include <cstdint>

namespace trelvo::plataforma {

enum class PrioridadeDeThread { acima_do_normal, maxima };

// 0 when raised; else the system's error code in the HRESULT form the log
// lines use (0x80070000 | code).
std::uint32_t elevar_prioridade_desta_thread(PrioridadeDeThread p);

}  // namespace trelvo::plataforma
