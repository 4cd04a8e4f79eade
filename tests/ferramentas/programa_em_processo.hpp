#pragma once
// Runs the real program inside the test's process: once it is set up, a
// script is sent to the bar's page until what it reports holds, and the
// program then quits through the tray, as a user would.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "aplicacao/bandeja.hpp"
#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"

namespace teste {

struct RodadaDoPrograma {
    int codigo = -1;
    bool viu = false;  // whether pronto held before the time ran out
};

inline RodadaDoPrograma rodar_ate_a_barra_relatar(trelvo::app::PecasDaPartida p, std::string script,
                                                  std::function<bool()> pronto,
                                                  std::chrono::seconds limite = std::chrono::seconds(90)) {
    using namespace std::chrono_literals;
    std::thread condutor;
    std::atomic<bool> viu{false};
    auto configurar = p.configurar_app;
    p.configurar_app = [&](trelvo::casca::Aplicacao& app,
                           const trelvo::nucleo::Configuracao& c) -> trelvo::nucleo::Status {
        auto s = configurar(app, c);
        if (!s) return s;
        condutor = std::thread([&app, &viu, &script, &pronto, limite] {
            // The page may still be loading: the script is sent again until it reports.
            viu = esperar_ate(
                [&] {
                    if (auto j = app.janela("main")) j->avaliar_script(script);
                    return esperar_ate(pronto, 1s);
                },
                limite);
            app.no_principal([&app] { trelvo::aplicacao::ao_escolher_menu_bandeja(app, "bandeja-sair"); });
        });
        return s;
    };
    RodadaDoPrograma r;
    r.codigo = trelvo::app::partida_normal(p);
    if (condutor.joinable()) condutor.join();
    r.viu = viu.load();
    return r;
}

}  // namespace teste
