#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "plataforma/prioridade.hpp"

namespace trelvo::plataforma {
namespace {

// On the calling thread only: its nice value goes down one or two steps, or
// nothing changes and the system's refusal comes back as a code.
TEST(PrioridadeDeThread, SobeSoADestaThreadOuDizPorQueNao) {
    struct C {
        PrioridadeDeThread p;
        int passos;
    };
    for (const C c : {C{PrioridadeDeThread::acima_do_normal, 1}, C{PrioridadeDeThread::maxima, 2}}) {
        SCOPED_TRACE(c.passos);
        const int do_processo = ::getpriority(PRIO_PROCESS, 0);
        int antes = 0, depois = 0;
        std::uint32_t erro = 0;
        std::thread t([&] {
            const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
            antes = ::getpriority(PRIO_PROCESS, tid);
            erro = elevar_prioridade_desta_thread(c.p);
            depois = ::getpriority(PRIO_PROCESS, tid);
        });
        t.join();
        if (erro == 0) {
            EXPECT_EQ(depois, antes - c.passos);
        } else {
            EXPECT_TRUE(erro == (0x80070000u | EACCES) || erro == (0x80070000u | EPERM)) << std::hex << erro;
            EXPECT_EQ(depois, antes);
        }
        EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), do_processo);
    }
}

}  // namespace
}  // namespace trelvo::plataforma
