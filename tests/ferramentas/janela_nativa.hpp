#pragma once
// A native Wayland window of cliente_wayland (cliente_wayland.cpp) in a
// process of its own, ended with the object; what it printed is the
// compositor's word on its focus, its size and its closing. The including
// target defines TRELVO_CLIENTE_WAYLAND, the program's path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace teste {

class JanelaNativa {
public:
    JanelaNativa(const std::filesystem::path& pasta, const std::string& app_id, const std::string& titulo,
                 bool maximizada = false)
        : saida_(pasta / (app_id + ".saida")) {
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_addopen(&acoes, 1, saida_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> args = {TRELVO_CLIENTE_WAYLAND, app_id, titulo};
        if (maximizada) args.emplace_back("maximizada");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, TRELVO_CLIENTE_WAYLAND, &acoes, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&acoes);
    }
    JanelaNativa(const JanelaNativa&) = delete;
    JanelaNativa& operator=(const JanelaNativa&) = delete;
    ~JanelaNativa() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }
    std::string saida() const {
        std::ifstream f(saida_);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::vector<std::string> linhas() const {
        std::vector<std::string> r;
        std::stringstream s(saida());
        for (std::string l; std::getline(s, l);) r.push_back(l);
        return r;
    }
    // Its last word on its activation.
    bool ativa() const {
        bool a = false;
        for (const auto& l : linhas())
            if (l == "ativa" || l == "inativa") a = l == "ativa";
        return a;
    }
    bool disse(const std::string& linha) const {
        for (const auto& l : linhas())
            if (l == linha) return true;
        return false;
    }

private:
    std::filesystem::path saida_;
    pid_t pid_ = 0;
};

}  // namespace teste
