#pragma once
// A scriptable window model for tests: windows in Z order (first = top) with
// their process, state and switchability; refusals and disappearances can be
// scripted, and every action is recorded.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "plataforma/janelas_atalho.hpp"

namespace trelvo::plataforma {

class JanelasAtalhoFalsas final : public JanelasAtalho {
public:
    struct Janela {
        nucleo::IdJanela id = 0;
        std::uint32_t processo = 100;
        bool minimizada = false;
        bool alternavel = true;     // passes the switchable test (also needs: not minimised, other process)
        bool listada = true;        // in the window list
        int recusas_de_frente = 0;  // foreground requests refused before one succeeds
        Lancamento nova;            // what starting a new window of its app gives
    };

    std::vector<Janela> janelas;  // Z order, top first
    // Windows that closed, as the window list still knows them until its next reading.
    std::vector<Janela> fechadas;
    nucleo::IdJanela frente = 0;
    nucleo::IdJanela shell = 0;  // the desktop's own window (not in `janelas`)
    std::uint32_t processo_shell = 50;
    std::uint32_t proprio = 7;  // this program's process
    std::uint8_t teclas = 0;
    std::map<std::string, Lancamento> fixados;  // shortcut -> launch
    // After a minimise, the system puts this window in front (0: none).
    nucleo::IdJanela frente_apos_minimizar = 0;
    bool recusar_minimizar = false;
    // A window that disappears after it was checked this many times.
    std::map<nucleo::IdJanela, int> some_apos_verificacoes;
    nucleo::IdJanela lembrada = 0;
    std::uint32_t gerenciador = 0;
    std::vector<std::string> operacoes;

    nucleo::IdJanela janela_da_frente() override { return frente; }
    bool e_janela(nucleo::IdJanela j) override {
        if (j == shell && shell != 0) return true;
        auto* w = achar(j);
        if (!w) return false;
        if (auto it = some_apos_verificacoes.find(j); it != some_apos_verificacoes.end()) {
            if (it->second <= 0) {
                remover(j);
                return false;
            }
            --it->second;
        }
        return true;
    }
    bool minimizada(nucleo::IdJanela j) override {
        auto* w = achar(j);
        return w && w->minimizada;
    }
    void minimizar(nucleo::IdJanela j) override {
        operacoes.push_back("minimizar " + std::to_string(j));
        auto* w = achar(j);
        if (!w || recusar_minimizar) return;
        w->minimizada = true;
        if (frente == j) frente = frente_apos_minimizar;
    }
    void restaurar(nucleo::IdJanela j) override {
        operacoes.push_back("restaurar " + std::to_string(j));
        if (auto* w = achar(j)) w->minimizada = false;
    }
    bool trazer_para_frente(nucleo::IdJanela j) override {
        Janela* w = achar(j);
        bool ok = (w != nullptr) || (j == shell && shell != 0);
        if (w && w->recusas_de_frente > 0) {
            --w->recusas_de_frente;
            ok = false;
        }
        operacoes.push_back("frente " + std::to_string(j) + (ok ? " ok" : " recusada"));
        if (ok) frente = j;
        return ok;
    }
    nucleo::IdJanela proxima_na_ordem_z(nucleo::IdJanela j) override {
        if (j == shell) return 0;
        auto it = std::find_if(janelas.begin(), janelas.end(), [&](const Janela& w) { return w.id == j; });
        if (it == janelas.end() || ++it == janelas.end()) return shell;  // the desktop lies at the bottom
        return it->id;
    }
    std::uint32_t processo_da_janela(nucleo::IdJanela j) override {
        if (j == shell && shell != 0) return processo_shell;
        auto* w = achar(j);
        return w ? w->processo : 0;
    }
    nucleo::IdJanela janela_do_shell() override { return shell; }
    std::uint32_t processo_atual() override { return proprio; }
    std::uint8_t teclas_super() override { return teclas; }
    bool janela_listada(nucleo::IdJanela j) override {
        auto* w = achar(j);
        return w && w->listada;
    }
    bool janela_alternavel(nucleo::IdJanela j, std::uint32_t processo_proprio) override {
        auto* w = achar(j);
        return w && w->alternavel && !w->minimizada && w->processo != 0 && w->processo != processo_proprio;
    }
    void fechar(nucleo::IdJanela j) override { operacoes.push_back("fechar " + std::to_string(j)); }
    std::uint32_t processo_do_gerenciador() override { return gerenciador; }
    void lembrar_janela_ativa(nucleo::IdJanela j) override {
        operacoes.push_back("lembrar " + std::to_string(j));
        lembrada = j;
    }
    Lancamento abrir_nova_janela(nucleo::IdJanela j) override {
        operacoes.push_back("nova " + std::to_string(j));
        auto* w = achar(j);
        if (!w)
            for (auto& f : fechadas)
                if (f.id == j) w = &f;
        return (w && w->listada) ? w->nova : Lancamento{};
    }
    Lancamento abrir_fixado_conhecido(std::string_view atalho) override {
        operacoes.push_back("fixado " + std::string(atalho));
        auto it = fixados.find(std::string(atalho));
        return it == fixados.end() ? Lancamento{} : it->second;
    }

    Janela* achar(nucleo::IdJanela j) {
        for (auto& w : janelas)
            if (w.id == j) return &w;
        return nullptr;
    }
    void remover(nucleo::IdJanela j) {
        if (auto* w = achar(j)) fechadas.push_back(*w);
        std::erase_if(janelas, [&](const Janela& w) { return w.id == j; });
        if (frente == j) frente = 0;
    }
};

}  // namespace trelvo::plataforma
