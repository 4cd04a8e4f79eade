#pragma once
// A dispatcher with every command of the core installed over recording fakes.
#include <gtest/gtest.h>

#include <memory>

#include "aplicacao/comandos_internos.hpp"
#include "aplicacao/gravador.hpp"
#include "nucleo/despacho/resposta_gravada.hpp"
#include "plataforma/falsos/janelas_atalho_falsa.hpp"

namespace trelvo::aplicacao::teste {

// A record past the welcome, so that saves act on it as a user's would.
inline nucleo::Configuracao config_base() {
    nucleo::Configuracao c = nucleo::config_padrao();
    c.consentimentoRespondido = true;
    c.boasVindasConcluida = true;
    c.barraWindows = nucleo::ModoBarraWindows::Auto;
    return c;
}

struct ComandosNucleo : ::testing::Test {
    std::shared_ptr<Gravador> g = std::make_shared<Gravador>();
    std::shared_ptr<EstadoConfig> estado = std::make_shared<EstadoConfig>(config_base());
    std::shared_ptr<plataforma::JanelasAtalhoFalsas> janelas = std::make_shared<plataforma::JanelasAtalhoFalsas>();
    IdiomaWindows idioma;
    nucleo::PoolBloqueante pool{nucleo::PoolBloqueante::Opcoes{1, 8, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d{pool};
    ContextoComandos ctx;

    void SetUp() override {
        ctx = ContextoComandos{g, estado, g, g, janelas, g, [this] { return idioma; }};
        instalar_comandos(d, ctx);
    }
    // What was posted and never run holds the fake itself (it is also the
    // bar's services): drop it, as the event loop does when it ends.
    void TearDown() override { g->postados.clear(); }

    void definir(const nucleo::Configuracao& c) { *estado->travar() = c; }
    nucleo::Configuracao atual() { return *estado->travar(); }

    // Calls a sync command from a window and gives its one reply.
    nucleo::teste::RespostaGravada::Item chamar(const std::string& nome, nucleo::Json args,
                                                const std::string& rotulo = "config") {
        auto r = std::make_shared<nucleo::teste::RespostaGravada>();
        nucleo::atender_chamada(d,
                                nucleo::ChamadaDespacho{nome, std::move(args), nucleo::JanelaChamadora{rotulo, 9}, r});
        EXPECT_TRUE(r->esperar());
        return r->unico();
    }
};

}  // namespace trelvo::aplicacao::teste
