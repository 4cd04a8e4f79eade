#pragma once
// Small helpers shared by the start-up and guardian tests: a private folder,
// child processes with their own environment, and log reading. The Windows
// build has the file and log helpers only.
#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ferramentas/pasta_temporaria.hpp"

#if !defined(_WIN32)
extern char** environ;
#endif

namespace teste {

namespace fs = std::filesystem;

using ::PastaTemporaria;

inline std::string ler_arquivo(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void escrever_arquivo(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << s;
}

// How many times parte occurs in texto, overlapping ones too.
inline std::size_t ocorrencias(const std::string& texto, const std::string& parte) {
    std::size_t n = 0;
    for (auto i = texto.find(parte); i != std::string::npos; i = texto.find(parte, i + 1)) ++n;
    return n;
}

// The user's folders of a run, all inside raiz: the program's data, home,
// the XDG folders and a private runtime folder.
inline std::map<std::string, std::string> pastas_do_usuario(const fs::path& raiz) {
    return {{"LOCALAPPDATA", raiz.string()},
            {"HOME", (raiz / "casa").string()},
            {"XDG_CONFIG_HOME", (raiz / "config").string()},
            {"XDG_DATA_HOME", (raiz / "dados").string()},
            {"XDG_CACHE_HOME", (raiz / "cache").string()},
            {"XDG_RUNTIME_DIR", (raiz / "run").string()}};
}

// Sets a variable of this process's environment (UTF-8).
inline void definir_variavel(const std::string& nome, const std::string& valor) {
#if defined(_WIN32)
    const auto largo = [](const std::string& t) { return fs::path(std::u8string(t.begin(), t.end())).wstring(); };
    ::_wputenv_s(largo(nome).c_str(), largo(valor).c_str());
#else
    ::setenv(nome.c_str(), valor.c_str(), 1);
#endif
}

#if !defined(_WIN32)
// Points this process at those folders, for a program run in-process; the
// runtime folder must exist and be private.
inline void usar_pastas_do_usuario(const fs::path& raiz) {
    fs::create_directories(raiz / "run");
    fs::permissions(raiz / "run", fs::perms::owner_all);
    for (const auto& [k, v] : pastas_do_usuario(raiz)) ::setenv(k.c_str(), v.c_str(), 1);
}

// What a shell command writes to its standard output (empty when it can't run).
inline std::string saida_de(const std::string& comando) {
    std::string r;
    if (FILE* f = ::popen(comando.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) r.append(buf, n);
        ::pclose(f);
    }
    return r;
}

#endif

inline std::vector<std::string> linhas(const std::string& s) {
    std::vector<std::string> v;
    std::stringstream ss(s);
    for (std::string l; std::getline(ss, l);)
        if (!l.empty()) v.push_back(l);
    return v;
}

// Waits until cond holds, checking often; false when the limit passed.
inline bool esperar_ate(const std::function<bool()>& cond, std::chrono::milliseconds limite) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > fim) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Prints the program's log when it goes out of scope (after the program it watches ended, when
// declared before it) and the test has failed: the temporary folder holding it goes away with
// the test, and a failure seen only on a loaded machine needs the program's own account.
template <typename Falhou>
class LogSeFalhar {
public:
    LogSeFalhar(fs::path log, Falhou falhou) : log_(std::move(log)), falhou_(falhou) {}
    LogSeFalhar(const LogSeFalhar&) = delete;
    LogSeFalhar& operator=(const LogSeFalhar&) = delete;
    ~LogSeFalhar() {
        if (falhou_()) std::printf("%s:\n%s\n", log_.string().c_str(), ler_arquivo(log_).c_str());
    }

private:
    fs::path log_;
    Falhou falhou_;
};

#if !defined(_WIN32)
// A child process with its own environment (added to ours) and pipes to its
// standard input and output.
class Filho {
public:
    Filho(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
        int entrada[2], saida[2];
        if (::pipe2(entrada, O_CLOEXEC) != 0 || ::pipe2(saida, O_CLOEXEC) != 0) return;
        std::map<std::string, std::string> todos;
        for (char** e = environ; *e; ++e) {
            std::string s = *e;
            auto i = s.find('=');
            if (i != std::string::npos) todos[s.substr(0, i)] = s.substr(i + 1);
        }
        for (auto& [k, v] : env) todos[k] = v;
        std::vector<std::string> envs;
        for (auto& [k, v] : todos) envs.push_back(k + "=" + v);
        std::vector<char*> ev, av;
        for (auto& s : envs) ev.push_back(const_cast<char*>(s.c_str()));
        ev.push_back(nullptr);
        for (auto& s : argv) av.push_back(const_cast<char*>(s.c_str()));
        av.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, entrada[0], 0);
        posix_spawn_file_actions_adddup2(&fa, saida[1], 1);
        if (::posix_spawn(&pid_, av[0], &fa, nullptr, av.data(), ev.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(entrada[0]);
        ::close(saida[1]);
        escrita_ = entrada[1];
        leitura_ = saida[0];
    }
    ~Filho() {
        if (escrita_ >= 0) ::close(escrita_);
        if (leitura_ >= 0) ::close(leitura_);
        if (pid_ > 0 && !terminou_) {
            ::kill(pid_, SIGKILL);
            esperar();
        }
    }
    pid_t pid() const { return pid_; }
    void escrever(const std::string& s) {
        ssize_t r = ::write(escrita_, s.data(), s.size());
        (void)r;
    }
    void fechar_entrada() {
        ::close(escrita_);
        escrita_ = -1;
    }
    // One line of output (without its line feed); empty at the end.
    std::string ler_linha() {
        std::string l;
        char c;
        while (::read(leitura_, &c, 1) == 1) {
            if (c == '\n') return l;
            l += c;
        }
        return l;
    }
    // Exit code, or 128 + signal; none when it still runs after `limite`.
    std::optional<int> esperar_por(std::chrono::milliseconds limite) {
        int st = 0;
        pid_t r = 0;
        const auto fim = std::chrono::steady_clock::now() + limite;
        while ((r = ::waitpid(pid_, &st, WNOHANG)) == 0 || (r < 0 && errno == EINTR)) {
            if (std::chrono::steady_clock::now() > fim) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        terminou_ = true;
        if (WIFEXITED(st)) return WEXITSTATUS(st);
        if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
        return -1;
    }
    // Exit code, or 128 + signal.
    int esperar() {
        int st = 0;
        while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {}
        terminou_ = true;
        if (WIFEXITED(st)) return WEXITSTATUS(st);
        if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
        return -1;
    }

private:
    pid_t pid_ = -1;
    int escrita_ = -1, leitura_ = -1;
    bool terminou_ = false;
};

// Every thread's stack of a running process, for a failure message when it
// hangs (gdb attaches for a moment; a machine without gdb says so).
inline std::string pilhas_do_processo(pid_t pid) {
    if (::access("/usr/bin/gdb", X_OK) != 0) return "(sem gdb para mostrar as pilhas)";
    const std::string comando =
        "timeout 60 /usr/bin/gdb -p " + std::to_string(pid) + " -batch -nx -ex 'thread apply all bt' 2>&1";
    FILE* f = ::popen(comando.c_str(), "r");
    if (!f) return "(gdb não abriu)";
    std::string r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && r.size() < 200000) r.append(buf, n);
    ::pclose(f);
    return r;
}

#endif

}  // namespace teste
