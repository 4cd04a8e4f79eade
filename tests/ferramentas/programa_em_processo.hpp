#pragma once
// Runs the real program inside the test's process, with what a test adds to
// its set-up and a thread of the test's own that drives it.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "aplicacao/bandeja.hpp"
#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "nucleo/thread.hpp"

namespace teste {

// Whether a top-level window of that exact title is viewable on the display.
inline bool janela_visivel(const std::string& titulo) {
    return saida_de("xwininfo -name '" + titulo + "' 2>/dev/null").find("IsViewable") != std::string::npos;
}

// Whether the settings window is on screen, under either language's title.
inline bool config_visivel() {
    return janela_visivel("Configurações do Velunor") || janela_visivel("Settings · Velunor");
}

// Adds `depois` to the program's own set-up: it runs on the main thread once
// that set-up has succeeded. When it returns a Status, that is the outcome.
template <class Depois>
void depois_de_configurar(trelvo::app::PecasDaPartida& p, Depois depois) {
    p.configurar_app = [configurar = std::move(p.configurar_app), depois = std::move(depois)](
                           trelvo::casca::Aplicacao& app,
                           const trelvo::nucleo::Configuracao& c) mutable -> trelvo::nucleo::Status {
        auto s = configurar(app, c);
        if (!s) return s;
        if constexpr (std::is_void_v<std::invoke_result_t<Depois&, trelvo::casca::Aplicacao&>>) {
            depois(app);
            return s;
        } else {
            return depois(app);
        }
    };
}

// Runs the program in this process. Once its set-up has succeeded, `preparar`
// runs on the main thread (a failed Status from it fails the start) and then
// `conduzir` on a thread of its own, joined after the program has returned.
// Returns the program's exit code.
template <class Preparar>
int rodar_conduzido(trelvo::app::PecasDaPartida p, Preparar preparar,
                    std::function<void(trelvo::casca::Aplicacao&)> conduzir) {
    trelvo::nucleo::Trabalhador condutor("condutor", "teste");
    depois_de_configurar(p, [&](trelvo::casca::Aplicacao& app) -> trelvo::nucleo::Status {
        if constexpr (std::is_void_v<std::invoke_result_t<Preparar&, trelvo::casca::Aplicacao&>>) {
            preparar(app);
        } else {
            if (auto s = preparar(app); !s) return s;
        }
        return condutor.iniciar([&app, &conduzir] { conduzir(app); });
    });
    const int codigo = trelvo::app::partida_normal(p);
    condutor.parar();
    return codigo;
}

inline int rodar_conduzido(trelvo::app::PecasDaPartida p, std::function<void(trelvo::casca::Aplicacao&)> conduzir) {
    return rodar_conduzido(
        std::move(p), [](trelvo::casca::Aplicacao&) {}, std::move(conduzir));
}

// Quits the program through the tray's menu, on the main thread, as the shell
// does when its item is chosen.
inline void sair_pela_bandeja(trelvo::casca::Aplicacao& app) {
    app.no_principal([&app] { trelvo::aplicacao::ao_escolher_menu_bandeja(app, "bandeja-sair"); });
}

struct RodadaDoPrograma {
    int codigo = -1;
    bool viu = false;  // whether pronto held before the time ran out
};

// Once the program is set up, a script is sent to the bar's page until what it
// reports holds; the program then quits through the tray, as a user would.
inline RodadaDoPrograma rodar_ate_a_barra_relatar(trelvo::app::PecasDaPartida p, std::string script,
                                                  std::function<bool()> pronto,
                                                  std::chrono::seconds limite = std::chrono::seconds(90)) {
    using namespace std::chrono_literals;
    std::atomic<bool> viu{false};
    RodadaDoPrograma r;
    r.codigo = rodar_conduzido(std::move(p), [&](trelvo::casca::Aplicacao& app) {
        // The page may still be loading: the script is sent again until it reports.
        viu = esperar_ate(
            [&] {
                if (auto j = app.janela("main")) j->avaliar_script(script);
                return esperar_ate(pronto, 1s);
            },
            limite);
        sair_pela_bandeja(app);
    });
    r.viu = viu.load();
    return r;
}

}  // namespace teste
