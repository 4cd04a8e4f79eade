// The running bar under Xvfb (run by com-xvfb and dbus-run-session) on a
// session with a notification server (dunst) and no keyring: a due meeting
// reminder shows as a toast, its activation is recorded, sealed with a key
// kept in a file only the user reads, and the fallback is said once. The
// toast still on screen when the bar quits is handed to the program that
// answers its clicks from then on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <regex>

#include "ferramentas/dunst.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "nucleo/json.hpp"
#include "plataforma/libsecret/cofre_libsecret.hpp"
#include "servicos/ativacao.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Asks for one meeting reminder two minutes ahead, once.
constexpr const char* kProgramarAviso = R"JS(
(() => {
  if (window.__avisoPedido) return;
  window.__avisoPedido = true;
  const aviso = {
    tipo: 'reuniao',
    inicio: Date.now() + 120000,
    titulo: 'Reunião de planejamento',
    texto: 'Começa em 2 minutos',
    entrar: 'Entrar',
    link: 'https://meet.google.com/abc-defg-hij',
  };
  window.__TRELVO__.invocar('programar_avisos_agenda', { pedidos: [{ chave: 'teste-1', aviso }] });
})();
)JS";

std::vector<trelvo::nucleo::Json> entradas_do_log(const fs::path& dados) {
    std::vector<trelvo::nucleo::Json> r;
    for (const auto& l : teste::linhas(teste::ler_arquivo(dados / "trelvo.log"))) {
        auto j = trelvo::nucleo::Json::parse(l, nullptr, false);
        if (j.is_object()) r.push_back(std::move(j));
    }
    return r;
}

int toasts_mostrados() {
    const std::string s = teste::saida_de("dunstctl count displayed 2>/dev/null");
    return s.empty() ? 0 : std::atoi(s.c_str());
}

TEST(PontaAPonta, AvisoDeReuniaoSemChaveiro) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    teste::Dunst dunst(*tmp);
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(dados / "config.json",
                            R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,)"
                            R"("barraWindows":"manter","widgets":["relogio"]})");

    // Stands for this program in its "--avisos-pendentes" mode: writes its arguments, one a line.
    const fs::path tomador = *tmp / "tomador";
    teste::escrever_arquivo(tomador, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + (*tmp / "pendentes").string() + "\"\n");
    ::chmod(tomador.c_str(), 0755);
    trelvo::app::OpcoesDoPrograma op;
    op.programa_dos_avisos = [tomador]() -> std::optional<fs::path> { return tomador; };

    const auto rodada = teste::rodar_ate_a_barra_relatar(trelvo::app::pecas_do_programa(op), kProgramarAviso,
                                                         [&] { return toasts_mostrados() >= 1; });
    ASSERT_TRUE(rodada.viu) << teste::ler_arquivo(dados / "trelvo.log");
    EXPECT_EQ(rodada.codigo, 0);

    // The click's process finds the meeting through the sealed file and the user's own key.
    const fs::path chaves = dados / trelvo::plataforma::kPastaDasChaves;
    auto destinos = trelvo::servicos::ArquivoDeDestinos(dados / trelvo::servicos::kArquivoDestinos,
                                                        trelvo::plataforma::criar_cofre_de_chaves(chaves))
                        .carregar();
    ASSERT_TRUE(destinos) << destinos.erro();
    ASSERT_FALSE(destinos->empty());
    bool com_reuniao = false;
    for (const auto& [id, d] : *destinos) com_reuniao |= d.reuniao == "https://meet.google.com/abc-defg-hij";
    EXPECT_TRUE(com_reuniao);

    // The toast on screen went to the taker: its body and its join button, with their recorded ids.
    ASSERT_TRUE(
        teste::esperar_ate([&] { return teste::linhas(teste::ler_arquivo(*tmp / "pendentes")).size() >= 7; }, 10s))
        << teste::ler_arquivo(*tmp / "pendentes");
    const auto args = teste::linhas(teste::ler_arquivo(*tmp / "pendentes"));
    ASSERT_EQ(args.size(), 7u) << teste::ler_arquivo(*tmp / "pendentes");
    EXPECT_EQ(args[0], "--avisos-pendentes");
    const std::regex id("[1-9][0-9]*"), endereco("velunor-aviso-desktop://aviso/([0-9a-f]{32})");
    std::vector<std::string> acoes;
    for (std::size_t i = 1; i + 2 < args.size(); i += 3) {
        EXPECT_TRUE(std::regex_match(args[i], id)) << args[i];
        EXPECT_EQ(args[i], args[1]);  // one toast
        acoes.push_back(args[i + 1]);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(args[i + 2], m, endereco)) << args[i + 2];
        const auto d = destinos->find(m[1].str());
        ASSERT_NE(d, destinos->end()) << args[i + 2];
        EXPECT_EQ(d->second.reuniao.has_value(), args[i + 1] == "entrar");
    }
    std::sort(acoes.begin(), acoes.end());
    EXPECT_EQ(acoes, (std::vector<std::string>{"default", "entrar"}));
    struct stat st {};
    for (const auto& e : fs::directory_iterator(chaves)) {
        ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << e.path();
    }
    int avisos_do_chaveiro = 0;
    for (const auto& e : entradas_do_log(dados)) {
        EXPECT_NE(e.value("nivel", ""), "erro") << e.dump();
        if (e.value("msg", "").find("sem chaveiro do sistema") != std::string::npos) ++avisos_do_chaveiro;
    }
    EXPECT_EQ(avisos_do_chaveiro, 1);
    dunst.parar();
}

}  // namespace
