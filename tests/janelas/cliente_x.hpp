#pragma once
// The test X client (cliente_x.cpp) in a process of its own, spoken to line
// by line: each request waits for the client's answer.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plataforma/janelas.hpp"

extern char** environ;

namespace trelvo::janelas {

class Cliente {
public:
    // `argumentos` follow the program's name on its command line.
    explicit Cliente(std::vector<std::string> argumentos = {}) {
        int entrada[2], saida[2];
        EXPECT_EQ(::pipe(entrada), 0);
        EXPECT_EQ(::pipe(saida), 0);
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_adddup2(&acoes, entrada[0], 0);
        posix_spawn_file_actions_adddup2(&acoes, saida[1], 1);
        posix_spawn_file_actions_addclose(&acoes, entrada[1]);
        posix_spawn_file_actions_addclose(&acoes, saida[0]);
        std::vector<char*> argv = {const_cast<char*>(TRELVO_CLIENTE_X)};
        for (auto& a : argumentos) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, TRELVO_CLIENTE_X, &acoes, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&acoes);
        ::close(entrada[0]);
        ::close(saida[1]);
        escrita_ = ::fdopen(entrada[1], "w");
        leitura_ = ::fdopen(saida[0], "r");
    }
    ~Cliente() {
        std::fputs("sair\n", escrita_);
        std::fclose(escrita_);
        std::fclose(leitura_);
        int estado = 0;
        ::waitpid(pid_, &estado, 0);
    }
    std::string pedir(const std::string& linha) {
        std::fputs((linha + "\n").c_str(), escrita_);
        std::fflush(escrita_);
        char buf[256] = {};
        if (!std::fgets(buf, sizeof buf, leitura_)) return "";
        std::string r(buf);
        if (!r.empty() && r.back() == '\n') r.pop_back();
        return r;
    }
    // The id of a window it creates.
    nucleo::IdJanela criar(const std::string& linha) {
        const std::string r = pedir(linha);
        EXPECT_TRUE(r.starts_with("janela ")) << r;
        return r.starts_with("janela ") ? std::stoll(r.substr(7)) : 0;
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = 0;
    FILE* escrita_ = nullptr;
    FILE* leitura_ = nullptr;
};

}  // namespace trelvo::janelas
