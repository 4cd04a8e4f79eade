#include "janelas/diagnostico_de_entrada.hpp"

#include <cstdio>

#include "nucleo/utf8.hpp"

namespace trelvo::janelas {

std::string descrever_janela(plataforma::LeitorDeJanelas* leitor, nucleo::IdJanela janela) {
    if (janela == 0) return "hwnd=0";
    char id[32];
    std::snprintf(id, sizeof id, "%llX", static_cast<unsigned long long>(janela));
    std::uint32_t pid = 0;
    std::string classe;
    if (leitor)
        if (auto l = leitor->ler(janela)) {
            pid = l->pid;
            classe = nucleo::utf8_com_substituicao(l->classe.substr(0, 256), true);
        }
    return std::string("hwnd=0x") + id + " pid=" + std::to_string(pid) + " tid=0 classe=" + classe;
}

void registrar_entrada_no_inicio(plataforma::LeitorDeJanelas* leitor, const EntradaNoInicio& e,
                                 const std::function<void(std::string_view, const std::string&)>& registrar) {
    registrar("info", "gancho entrada inicio barra=(" + descrever_janela(leitor, e.barra) +
                          ") tid_gancho=" + std::to_string(e.tid_gancho));
    const nucleo::IdJanela frente = leitor ? leitor->janela_em_frente() : 0;
    registrar("info", "gancho fila de entrada inicio frente=(" + descrever_janela(leitor, frente) + ")");
    const std::uint32_t pid = leitor ? leitor->pid_proprio() : 0;
    nucleo::IdJanela nossa = 0;
    if (frente != 0 && leitor)
        if (auto l = leitor->ler(frente); l && l->pid == pid) nossa = frente;
    const std::string d = descrever_janela(leitor, nossa);
    registrar("info", "gancho fila de entrada inicio pid=" + std::to_string(pid) +
                          " tid=" + std::to_string(e.tid_principal) + " janela_de_outra_thread=false ativa=(" + d +
                          ") foco=(" + d + ")");
}

}  // namespace trelvo::janelas
