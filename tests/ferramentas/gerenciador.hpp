#pragma once
// The window manager of an end-to-end run (com-xvfb names it in
// TRELVO_GERENCIADOR) and what the tests can ask of it, the same way under
// every manager.
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "plataforma/x11/x11_area_de_trabalho.hpp"
#include "plataforma/x11/x11_janela_simples.hpp"

namespace trelvo::teste {

struct Gerenciador {
    std::string nome;  // openbox, xfwm4, i3; "nenhum" without a manager
    // Publishes the work area left by docks (_NET_WORKAREA); i3 does not,
    // it only keeps new windows off the docks' strips.
    bool publica_area_de_trabalho = true;
};

inline const Gerenciador& gerenciador_da_execucao() {
    static const Gerenciador g = [] {
        const char* v = std::getenv("TRELVO_GERENCIADOR");
        Gerenciador r{v && *v ? v : "openbox"};
        r.publica_area_de_trabalho = r.nome == "openbox" || r.nome == "xfwm4";
        return r;
    }();
    return g;
}

// Where the manager puts a new window of another program that asks to fill
// the screen (maximised; a tiling manager fills the free area anyway): its
// frame, decorations included, once it has stopped moving. None when it
// never shows.
inline std::optional<plataforma::Retangulo> lugar_de_janela_maximizada() {
    using namespace std::chrono_literals;
    auto area = plataforma::abrir_area_de_trabalho_x11();
    auto janela = plataforma::JanelaX11Simples::criar("Outro programa", "outro", {300, 300, 400, 300});
    if (!area || !janela) return std::nullopt;
    janela->maximizar();
    janela->mostrar();
    std::optional<plataforma::Retangulo> ultimo;
    int iguais = 0;
    for (int i = 0; i < 250 && iguais < 10; ++i) {
        std::this_thread::sleep_for(20ms);
        auto info = area->info(janela->id());
        std::optional<plataforma::Retangulo> agora;
        if (info && info->visivel) agora = info->moldura;
        iguais = agora && agora == ultimo ? iguais + 1 : 0;
        ultimo = agora;
    }
    return iguais >= 10 ? ultimo : std::nullopt;
}

// Whether a maximised window's place `janela` shows the free area `livre`
// left beside a bar at the top or bottom edge: inside it, and up against the
// bar's side but for the decorations a manager may leave out of the frame it
// publishes (i3 publishes none for tiled windows).
inline bool ocupa_area_livre(const std::optional<plataforma::Retangulo>& janela, const plataforma::Retangulo& livre,
                             bool barra_na_base) {
    constexpr int kDecoracao = 40;
    if (!janela) return false;
    const auto& j = *janela;
    const bool dentro =
        j.esquerda >= livre.esquerda && j.direita <= livre.direita && j.topo >= livre.topo && j.base <= livre.base;
    const int folga = barra_na_base ? livre.base - j.base : j.topo - livre.topo;
    return dentro && folga <= kDecoracao && j.largura() >= livre.largura() - kDecoracao;
}

inline std::string descrever(const std::optional<plataforma::Retangulo>& r) {
    if (!r) return "nenhum";
    return "(" + std::to_string(r->esquerda) + "," + std::to_string(r->topo) + "," + std::to_string(r->direita) + "," +
           std::to_string(r->base) + ")";
}

}  // namespace trelvo::teste
