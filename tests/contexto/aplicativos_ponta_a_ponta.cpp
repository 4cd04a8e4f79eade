// The Start menu's own list of installed applications in the real program (run under com-xvfb, where
// openbox has no launcher): a click on the Start button opens the bar's menu, "Apps" lists an
// application installed under a private XDG_DATA_DIRS, and choosing it starts that entry's program
// with its Exec field codes expanded and no shell.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include <sys/stat.h>

#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "ferramentas/relatos_da_pagina.hpp"
#include "nucleo/json.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using trelvo::nucleo::Json;

// The Start menu's items as the panel shows them, and clicks one by its text when asked.
std::string menu(const std::string& clicar) {
    return R"JS(
(() => {
  const itens = [...document.querySelectorAll('.menu-sistema [role="menuitem"]')];
  const alvo = )JS" +
           Json(clicar).dump() + R"JS(;
  const b = alvo ? itens.find((x) => x.textContent === alvo || x.dataset.acaoWindows === alvo) : null;
  if (b) b.click();
  const aviso = document.querySelector('.menu-sistema .menu-app-aviso');
  window.__TRELVO__.emitir('teste-estado', {
    itens: itens.map((x) => x.textContent), clicou: !!b, aviso: aviso ? aviso.textContent : null });
})();
)JS";
}

std::string ler(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(PontaAPonta, MenuIniciarListaOsAplicativosInstaladosEAbreOEscolhido) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path arquivo = *tmp / "Trelvo" / "config.json";
    fs::create_directories(arquivo.parent_path());
    {
        std::ofstream f(arquivo);
        f << R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,"barraWindows":"manter",)"
             R"("posicao":"base","widgets":["relogio"]})";
    }
    // The application: a program that writes down its arguments, under a data folder of the test's own.
    const fs::path programa = *tmp / "bin" / "anotador";
    const fs::path anotado = *tmp / "anotado";
    fs::create_directories(programa.parent_path());
    {
        std::ofstream f(programa);
        f << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << anotado.string() << ".tmp' && mv '" << anotado.string()
          << ".tmp' '" << anotado.string() << "'\n";
    }
    ::chmod(programa.c_str(), 0755);
    const fs::path dados = *tmp / "sistema";
    fs::create_directories(dados / "applications");
    {
        std::ofstream f(dados / "applications" / "anotador-de-teste.desktop");
        f << "[Desktop Entry]\nType=Application\nName=Anotador de Teste\nName[pt_BR]=Anotador de teste\n"
             "Icon=anotador\nExec=\""
          << programa.string() << "\" --marca %U %c %i %% ;\n";
    }
    const char* antigas = std::getenv("XDG_DATA_DIRS");
    ::setenv("XDG_DATA_DIRS",
             (dados.string() + ":" + (antigas && *antigas ? antigas : "/usr/local/share:/usr/share")).c_str(), 1);
    ::setenv("LANGUAGE", "pt_BR", 1);
    ::setenv("LANG", "pt_BR.UTF-8", 1);

    std::map<std::string, Json> visto;
    std::mutex mv;
    auto anotar = [&](const std::string& k, Json v) {
        std::lock_guard lk(mv);
        visto[k] = std::move(v);
    };

    // Declared before the program runs: printed once it has ended, when the test failed.
    teste::LogSeFalhar log(arquivo.parent_path() / "trelvo.log", [] { return ::testing::Test::HasFailure(); });
    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    const int codigo = teste::rodar_conduzido(p, [&](trelvo::casca::Aplicacao& app) {
        teste::RelatosDaPagina relatos(app);
        std::shared_ptr<trelvo::casca::Janela> barra;
        // The Start button as a user clicks it: on this desktop the bar's own menu opens.
        if (teste::esperar_ate([&] { return (barra = teste::janela_visivel(app, "main")) != nullptr; }, 60s)) {
            teste::esperar_ate(
                [&] {
                    const Json r = relatos.pedir(barra, R"JS(
(() => {
  const b = document.querySelector('button.iniciar');
  if (b) b.click();
  window.__TRELVO__.emitir('teste-estado', { clicou: !!b });
})();)JS");
                    return r.is_object() && r.value("clicou", false);
                },
                30s);
        }
        std::shared_ptr<trelvo::casca::Janela> painel;
        teste::esperar_ate([&] { return (painel = teste::painel_visivel(app)) != nullptr; }, 20s);
        if (painel) {
            Json m;
            teste::esperar_ate(
                [&] {
                    m = relatos.pedir(painel, menu("apps"));
                    return m.is_object() && m.value("clicou", false);
                },
                20s);
            anotar("principal", m);
            teste::esperar_ate(
                [&] {
                    m = relatos.pedir(painel, menu("Anotador de teste"));
                    return m.is_object() && m.value("clicou", false);
                },
                60s);
            anotar("aplicativos", m);
            anotar("abriu", teste::esperar_ate([&] { return fs::exists(anotado); }, 20s));
            anotar("fechou", teste::esperar_ate([&] { return teste::painel_visivel(app) == nullptr; }, 10s));
        }
        teste::sair_pela_bandeja(app);
    });

    ASSERT_TRUE(visto["principal"].is_object()) << "o menu do Iniciar não abriu";
    EXPECT_EQ(visto["principal"]["clicou"], Json(true)) << visto["principal"].dump();
    ASSERT_TRUE(visto["aplicativos"].is_object()) << "a lista de aplicativos não apareceu";
    const auto& itens = visto["aplicativos"]["itens"];
    EXPECT_NE(std::find(itens.begin(), itens.end(), Json("Anotador de teste")), itens.end())
        << visto["aplicativos"].dump();
    EXPECT_EQ(visto["aplicativos"]["clicou"], Json(true)) << visto["aplicativos"].dump();
    ASSERT_EQ(visto["abriu"], Json(true)) << "o aplicativo escolhido não começou";
    // %U with no file and %% as their rules say, %c as the shown name, %i as its icon; the ";" stays a word.
    EXPECT_EQ(ler(anotado), "--marca\nAnotador de teste\n--icon\nanotador\n%\n;\n");
    EXPECT_EQ(visto["fechou"], Json(true)) << "o menu não fechou depois de abrir o aplicativo";
    EXPECT_EQ(codigo, 0);
}

}  // namespace
