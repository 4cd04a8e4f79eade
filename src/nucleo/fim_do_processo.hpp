#pragma once
// The process's quick end, with no destructors run (_exit). Defined beside
// the loose threads (thread.cpp), which it settles first.

namespace trelvo::nucleo {

// Joins the loose threads that ended, as the normal end does, leaves what
// still runs to end with the process, and ends it with the code.
[[noreturn]] void encerrar_processo_ja(int codigo);

}  // namespace trelvo::nucleo
