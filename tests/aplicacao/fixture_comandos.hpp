#pragma once
// A dispatcher with every command of the core installed over recording fakes.
#include <gtest/gtest.h>

#include <memory>

#include "aplicacao/comandos_internos.hpp"
#include "aplicacao/gravador.hpp"
#include "nucleo/despacho/resposta_gravada.hpp"
#include "plataforma/falsos/janelas_atalho_falsa.hpp"

namespace trelvo::teste {

// A record past the welcome, so that saves act on it as a user's would.
inline Configuracao config_base() {
    Configuracao c = config_padrao();
    c.consentimentoRespondido = true;
    c.boasVindasConcluida = true;
    c.barraWindows = ModoBarraWindows::Auto;
    return c;
}

struct ComandosNucleo : ::testing::Test {
    std::shared_ptr<Gravador> g = std::make_shared<Gravador>();
    std::shared_ptr<EstadoConfig> estado = std::make_shared<EstadoConfig>(config_base());
    std::shared_ptr<plataforma::JanelasAtalhoFalsas> janelas = std::make_shared<plataforma::JanelasAtalhoFalsas>();
    IdiomaWindows idioma;
    PoolBloqueante pool{PoolBloqueante::Opcoes{1, 8, std::chrono::milliseconds(60000)}};
    Despachante d{pool};
    ContextoComandos ctx;

    void SetUp() override {
        ctx = ContextoComandos{g, estado, g, g, janelas, g, [this] { return idioma; }};
        instalar_comandos_do_nucleo(d, ctx);
    }
    // What was posted and never run holds the fake itself (it is also the
    // bar's services): drop it, as the event loop does when it ends.
    void TearDown() override { g->postados.clear(); }

    void definir(const Configuracao& c) { *estado->travar() = c; }
    Configuracao atual() { return *estado->travar(); }

    // Calls a sync command from a window and gives its one reply.
    RespostaGravada::Item chamar(const std::string& nome, Json args, const std::string& rotulo = "config") {
        auto r = std::make_shared<RespostaGravada>();
        atender_chamada(d, ChamadaDespacho{nome, std::move(args), JanelaChamadora{rotulo, 9}, r});
        EXPECT_TRUE(r->esperar());
        return r->unico();
    }
};

}  // namespace trelvo::teste
