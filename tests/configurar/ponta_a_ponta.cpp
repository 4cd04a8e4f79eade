// The bar end to end on a virtual display with a window manager (run under
// com-xvfb): a first start on an empty data folder shows the bar and opens
// the settings window, and quitting ends it with 0 and a log free of errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "inicio/apoio.hpp"
#include "nucleo/app/bandeja.hpp"
#include "nucleo/json.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

std::string saida_de(const std::string& comando) {
    std::string r;
    if (FILE* f = ::popen(comando.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) r.append(buf, n);
        ::pclose(f);
    }
    return r;
}

// Whether a top-level window of that exact title is viewable on the display.
bool janela_visivel(const std::string& titulo) {
    return saida_de("xwininfo -name '" + titulo + "' 2>/dev/null").find("IsViewable") != std::string::npos;
}

bool config_visivel() { return janela_visivel("Configurações do Velunor") || janela_visivel("Settings · Velunor"); }

// Lines of the log at level "erro" (there must be none).
std::vector<std::string> erros_no_log(const fs::path& dados) {
    std::vector<std::string> r;
    for (const auto& l : teste::linhas(teste::ler_arquivo(dados / "trelvo.log"))) {
        auto j = trelvo::Json::parse(l, nullptr, false);
        if (!j.is_object() || j.value("nivel", "") == "erro") r.push_back(l);
    }
    return r;
}

std::map<std::string, std::string> ambiente_de(const fs::path& raiz) {
    return {{"LOCALAPPDATA", raiz.string()},
            {"HOME", (raiz / "casa").string()},
            {"XDG_CONFIG_HOME", (raiz / "config").string()},
            {"XDG_DATA_HOME", (raiz / "dados").string()},
            {"XDG_CACHE_HOME", (raiz / "cache").string()},
            {"XDG_RUNTIME_DIR", (raiz / "run").string()}};
}

TEST(PontaAPonta, ProgramaAbreBarraEConfiguracoesESaiComZero) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    fs::create_directories(*tmp / "run");
    fs::permissions(*tmp / "run", fs::perms::owner_all);
    const auto env = ambiente_de(*tmp);
    teste::Filho bar({TRELVO_EXE}, env);
    ASSERT_GT(bar.pid(), 0);
    ASSERT_TRUE(teste::esperar_ate([] { return janela_visivel("Velunor"); }, 90s)) << "a barra não apareceu";
    ASSERT_TRUE(teste::esperar_ate(config_visivel, 90s)) << "as Configurações não abriram";

    // The installer's close message reaches the bar through its window.
    teste::Filho instalador({TRELVO_EXE, "--fechar-para-instalador"}, env);
    EXPECT_EQ(instalador.esperar(), 0);
    EXPECT_EQ(bar.esperar(), 0);
    EXPECT_EQ(erros_no_log(*tmp / "Trelvo"), std::vector<std::string>{});
    if (std::getenv("TRELVO_MOSTRAR_LOG")) std::fputs(teste::ler_arquivo(*tmp / "Trelvo" / "trelvo.log").c_str(), stdout);
}

TEST(PontaAPonta, SairPelaBandeja) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    fs::create_directories(*tmp / "run");
    fs::permissions(*tmp / "run", fs::perms::owner_all);
    for (const auto& [k, v] : ambiente_de(*tmp)) ::setenv(k.c_str(), v.c_str(), 1);

    trelvo::PecasDaPartida p = trelvo::pecas_do_programa();
    std::thread observador;
    std::atomic<bool> viu_tudo{false};
    auto configurar = p.configurar_app;
    p.configurar_app = [&](casca::Aplicacao& app, const trelvo::Configuracao& c) -> trelvo::Status {
        auto s = configurar(app, c);
        if (!s) return s;
        // The tray's quit item, chosen once both windows are on screen. No
        // tray host runs under Xvfb, so the item's handler is called as the
        // shell calls it when the item is chosen: on the main thread.
        observador = std::thread([&app, &viu_tudo] {
            const bool ok = teste::esperar_ate([] { return janela_visivel("Velunor") && config_visivel(); }, 90s);
            viu_tudo = ok;
            app.no_principal([&app] { trelvo::ao_escolher_menu_bandeja(app, "bandeja-sair"); });
        });
        return s;
    };
    const int codigo = trelvo::partida_normal(p);
    if (observador.joinable()) observador.join();
    EXPECT_TRUE(viu_tudo.load());
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(erros_no_log(*tmp / "Trelvo"), std::vector<std::string>{});
}

}  // namespace
