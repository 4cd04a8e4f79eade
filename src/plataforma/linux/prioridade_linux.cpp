#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "plataforma/prioridade.hpp"

namespace trelvo::plataforma {

std::uint32_t elevar_prioridade_desta_thread(PrioridadeDeThread p) {
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int atual = ::getpriority(PRIO_PROCESS, tid);
    if (atual == -1 && errno != 0) return 0x80070000u | (static_cast<std::uint32_t>(errno) & 0xFFFFu);
    const int passos = p == PrioridadeDeThread::maxima ? 2 : 1;
    if (::setpriority(PRIO_PROCESS, tid, atual - passos) != 0)
        return 0x80070000u | (static_cast<std::uint32_t>(errno) & 0xFFFFu);
    return 0;
}

}  // namespace trelvo::plataforma
