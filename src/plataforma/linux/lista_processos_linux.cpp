// Processes from /proc/PID.
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "plataforma/linux/arquivos_sys.hpp"
#include "plataforma/linux/medidores_linux.hpp"

namespace fs = std::filesystem;

namespace trelvo::plataforma {

namespace {

constexpr std::uint64_t kPfKthread = 0x00200000;

struct Stat {
    std::string comm;
    std::uint64_t flags = 0, utime = 0, stime = 0;
};

// "pid (comm) state ppid ...": comm may hold blanks and parentheses, so it
// runs to the last ')'.
std::optional<Stat> ler_stat(const fs::path& p) {
    auto texto = sys::ler(p);
    if (!texto) return std::nullopt;
    const auto ini = texto->find('(');
    const auto fim = texto->rfind(')');
    if (ini == std::string::npos || fim == std::string::npos || fim < ini) return std::nullopt;
    Stat s;
    s.comm = texto->substr(ini + 1, fim - ini - 1);
    auto c = sys::campos(std::string_view(*texto).substr(fim + 1));
    // c[0] is field 3 (state): flags is field 9, utime 14, stime 15.
    if (c.size() < 13) return std::nullopt;
    auto flags = sys::numero(c[6]), ut = sys::numero(c[11]), st = sys::numero(c[12]);
    if (!flags || !ut || !st) return std::nullopt;
    s.flags = *flags;
    s.utime = *ut;
    s.stime = *st;
    return s;
}

std::string nome_do_executavel(const fs::path& pasta, const std::string& comm) {
    std::error_code ec;
    fs::path alvo = fs::read_symlink(pasta / "exe", ec);
    if (ec) return comm;  // another user's process, or a zombie
    std::string nome = alvo.filename().string();
    constexpr std::string_view kApagado = " (deleted)";
    if (nome.ends_with(kApagado)) nome.resize(nome.size() - kApagado.size());
    return nome.empty() ? comm : nome;
}

}  // namespace

ProcessosLinux::ProcessosLinux(OpcoesProcessosLinux op) : op_(std::move(op)) {
    if (op_.ticks_por_segundo <= 0) op_.ticks_por_segundo = ::sysconf(_SC_CLK_TCK);
    if (op_.bytes_por_pagina <= 0) op_.bytes_por_pagina = ::sysconf(_SC_PAGESIZE);
    if (op_.ticks_por_segundo <= 0) op_.ticks_por_segundo = 100;
    if (op_.bytes_por_pagina <= 0) op_.bytes_por_pagina = 4096;
}

std::optional<std::vector<AmostraProcesso>> ProcessosLinux::processos() {
    const fs::path proc = op_.raiz / "proc";
    std::error_code ec;
    fs::directory_iterator it(proc, ec);
    if (ec) return std::nullopt;
    std::vector<std::pair<std::uint32_t, fs::path>> pids;
    for (fs::directory_iterator fim; !ec && it != fim; it.increment(ec)) {
        auto pid = sys::numero(it->path().filename().string());
        if (pid && *pid > 0 && *pid <= UINT32_MAX) pids.emplace_back(static_cast<std::uint32_t>(*pid), it->path());
    }
    std::sort(pids.begin(), pids.end());
    const auto tick_em_100ns = static_cast<std::uint64_t>(10'000'000 / op_.ticks_por_segundo);
    std::vector<AmostraProcesso> r;
    r.reserve(pids.size());
    for (const auto& [pid, pasta] : pids) {
        auto s = ler_stat(pasta / "stat");
        if (!s || (s->flags & kPfKthread)) continue;  // gone, or a kernel thread
        AmostraProcesso a;
        a.pid = pid;
        a.nome = nome_do_executavel(pasta, s->comm);
        a.tempo_cpu = (s->utime + s->stime) * tick_em_100ns;
        if (auto statm = sys::ler_linha(pasta / "statm")) {
            auto c = sys::campos(*statm);
            if (c.size() >= 2)
                if (auto paginas = sys::numero(c[1]))
                    a.memoria = *paginas * static_cast<std::uint64_t>(op_.bytes_por_pagina);
        }
        r.push_back(std::move(a));
    }
    return r;
}

unsigned ProcessosLinux::processadores() { return processadores_em(op_.raiz); }

}  // namespace trelvo::plataforma
