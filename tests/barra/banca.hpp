#pragma once
// A bar registered against the simulated shell and a fake window.
#include "barra/appbar.hpp"
#include "plataforma/falsos/appbar_simulada.hpp"
#include "plataforma/falsos/area_de_trabalho_falsa.hpp"

namespace trelvo::barra::teste {

struct Banca {
    static constexpr nucleo::IdJanela kBarra = 7;
    EstadoDaJanelaDaBarra estado;
    plataforma::AppbarSimulada shell;
    plataforma::JanelaDaBarraFalsa janela;
    AmbienteBarra ambiente{&shell, &janela};

    Banca() { shell.definir_barra_de_tarefas(plataforma::kBordaBase, 48); }
    void definir_tela(plataforma::Retangulo t) {
        janela.tela = t;
        shell.definir_tela(t);
    }
    void registrar(bool base = false) { registrar_appbar(estado, ambiente, kBarra, base); }
    std::optional<ResultadoPosicionar> posicionar() { return posicionar_barra(estado, ambiente, kBarra); }
};

// A visible application window of another process with the given frame.
inline plataforma::InfoJanela janela_de_app(nucleo::IdJanela id, std::uint32_t pid, std::string classe,
                                            plataforma::Retangulo moldura) {
    plataforma::InfoJanela j;
    j.id = id;
    j.visivel = true;
    j.pid = pid;
    j.classe = std::move(classe);
    j.moldura = moldura;
    j.retangulo = moldura;
    return j;
}

}  // namespace trelvo::barra::teste
