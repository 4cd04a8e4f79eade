#pragma once
// A plain top-level X window on a connection of its own: a bar window
// without GTK, and the other windows of end-to-end runs.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "plataforma/area_de_trabalho.hpp"

namespace trelvo::plataforma {

class JanelaX11Simples {
public:
    // nullptr when no display can be opened. The window is created unmapped.
    // `pid` is published as the owner process (0: this process).
    static std::unique_ptr<JanelaX11Simples> criar(const std::string& titulo, const std::string& classe, Caixa caixa,
                                                   std::uint32_t pid = 0);
    ~JanelaX11Simples();

    nucleo::IdJanela id() const;
    void mostrar();
    void fechar();
    // Asks the window manager for full screen (EWMH) and to activate it.
    void pedir_tela_cheia(bool ligada);
    // Asks the window manager to maximise it (EWMH), before or after mapping.
    void maximizar();
    void ativar();
    // Sets or clears the urgency hint.
    void pedir_atencao(bool urgente);
    // Handles what arrived for this window: registered messages.
    int processar_eventos(const std::function<void(const EventoDaAreaDeTrabalho&)>& aviso);

private:
    struct Dados;
    explicit JanelaX11Simples(std::unique_ptr<Dados> d);
    std::unique_ptr<Dados> d_;
};

// The work area the window manager publishes (_NET_WORKAREA of the current
// desktop); none without an EWMH window manager.
std::optional<Retangulo> area_de_trabalho_ewmh();

}  // namespace trelvo::plataforma
