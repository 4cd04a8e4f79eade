#pragma once
// Small helpers shared by the shell's probe and benchmark programs.
#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "casca/casca.hpp"
#include "casca/gtk.hpp"

namespace bancada {

class RecursosSimples : public trelvo::casca::FonteDeRecursos {
public:
    explicit RecursosSimples(std::string script) : script_(std::move(script)) {}
    std::optional<trelvo::casca::Recurso> buscar(std::string_view caminho) const override {
        auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
        if (caminho == "/index.html")
            return trelvo::casca::Recurso{bytes("<!doctype html><html><head><meta charset=\"utf-8\">"
                                                "<script src=\"./s.js\"></script></head><body>sonda</body></html>"),
                                          "text/html"};
        if (caminho == "/s.js") return trelvo::casca::Recurso{bytes(script_), "text/javascript"};
        return std::nullopt;
    }

private:
    std::string script_;
};

// Proportional set size (KiB) of a process, 0 when unreadable.
inline long pss_kib(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string linha;
    while (std::getline(f, linha))
        if (linha.rfind("Pss:", 0) == 0) return std::stol(linha.substr(4));
    return 0;
}

inline pid_t pai_de(pid_t pid) {
    // One line, read by the stream's own operations: a process that ends
    // while read fails the stream, where an input iterator would throw.
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s;
    std::getline(f, s);
    auto fim = s.rfind(')');
    if (fim == std::string::npos) return 0;
    std::istringstream in(s.substr(fim + 2));
    char estado;
    pid_t ppid = 0;
    in >> estado >> ppid;
    return ppid;
}

inline std::string nome_de(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/comm");
    std::string n;
    std::getline(f, n);
    return n;
}

// This process and all its descendants: (pid, name, PSS KiB).
struct Processo {
    pid_t pid;
    std::string nome;
    long pss;
};
inline std::vector<Processo> arvore_de_processos(pid_t raiz) {
    std::vector<pid_t> todos;
    if (DIR* d = opendir("/proc")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] >= '0' && e->d_name[0] <= '9') todos.push_back(std::atoi(e->d_name));
        closedir(d);
    }
    std::vector<pid_t> na_arvore{raiz};
    for (bool mudou = true; mudou;) {
        mudou = false;
        for (pid_t p : todos) {
            bool ja = false;
            for (pid_t q : na_arvore) ja |= q == p;
            if (ja) continue;
            pid_t pai = pai_de(p);
            for (pid_t q : na_arvore)
                if (q == pai) {
                    na_arvore.push_back(p);
                    mudou = true;
                    break;
                }
        }
    }
    std::vector<Processo> r;
    for (pid_t p : na_arvore) r.push_back({p, nome_de(p), pss_kib(p)});
    return r;
}

// Builds the GTK application and runs it; app is set first because the
// callbacks reach the application through it. 1 when it cannot be built.
inline int executar_gtk(trelvo::casca::Construcao c, trelvo::casca::gtk::OpcoesGtk og,
                        std::shared_ptr<trelvo::casca::Aplicacao>& app) {
    auto criado = trelvo::casca::gtk::criar_aplicacao(std::move(c), std::move(og));
    if (!criado) {
        std::fprintf(stderr, "%s\n", criado.erro().c_str());
        return 1;
    }
    app = *criado;
    return app->executar(nullptr);
}

// The two windows the shell's X tests open: a decorated main window of
// 400 × 200 at (200, 200), and a spare panel of 320 × 160 as the bar keeps
// them, mapped off screen until it is shown.
inline std::vector<trelvo::casca::OpcoesJanela> principal_e_painel_reserva() {
    trelvo::casca::OpcoesJanela principal;
    principal.rotulo = "main";
    principal.largura = 400;
    principal.altura = 200;
    principal.x = 200;
    principal.y = 200;
    trelvo::casca::OpcoesJanela painel;
    painel.rotulo = "painel-1";
    painel.largura = 320;
    painel.altura = 160;
    painel.decorada = false;
    painel.sempre_no_topo = true;
    painel.fora_da_barra_de_tarefas = true;
    painel.visivel = false;
    painel.focada = false;
    painel.oculta_mapeada = true;
    return {principal, painel};
}

}  // namespace bancada
