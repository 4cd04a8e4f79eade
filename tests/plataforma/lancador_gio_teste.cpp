// What can't be started at all is said once in the log, whatever the
// number of clicks, with what is wrong: a launcher whose program is not
// installed is not a broken file.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "ferramentas/apoio.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "nucleo/pastas.hpp"
#include "plataforma/gio/lancador_gio.hpp"

namespace trelvo::plataforma {
namespace {

namespace fs = std::filesystem;

std::string ler_log() {
    std::ifstream f(*nucleo::pasta_de_dados() / "trelvo.log");
    std::ostringstream log;
    log << f.rdbuf();
    return log.str();
}

TEST(LancadorGio, OQueNaoSePodeAbrirEDitoUmaVez) {
    teste::PastaTemporaria tmp;
    {
        std::ofstream lixo(*tmp / "lixo.desktop", std::ios::binary);
        for (int i = 0; i < 4096; ++i) lixo.put(static_cast<char>((i * 131 + 7) % 256));
    }
    {
        std::ofstream texto(*tmp / "sem-permissao");
        texto << "#!/bin/sh\n";
    }
    ::chmod((*tmp / "sem-permissao").c_str(), 0644);
    const auto lancador_de = [&](const char* nome, const std::string& linhas) {
        std::ofstream f(*tmp / nome);
        f << "[Desktop Entry]\nType=Application\nName=Teste\n" << linhas;
    };
    const std::string ausente = "/nao-existe-" + tmp->filename().string() + "/programa";
    lancador_de("sem-programa.desktop", "Exec=" + ausente + " %U\n");
    lancador_de("tenta-sem-programa.desktop", "TryExec=" + ausente + "\nExec=sh\n");
    lancador_de("exec-quebrado.desktop", "Exec=\"sem fim\n");

    struct Caso {
        AlvoDeLancamento alvo;
        std::string motivo;
        std::int64_t valor = 0;
    };
    const auto atalho = [&](const char* nome) {
        return AlvoDeLancamento{AlvoDeLancamento::Tipo::atalho, (*tmp / nome).string()};
    };
    const std::vector<Caso> casos{
        {atalho("lixo.desktop"), "o arquivo não é um lançador válido"},
        {atalho("exec-quebrado.desktop"), "o arquivo não é um lançador válido"},
        {atalho("sem-programa.desktop"), "o programa do lançador não está instalado", kProgramaAusente},
        {atalho("tenta-sem-programa.desktop"), "o programa do lançador não está instalado", kProgramaAusente},
        // Named after the temporary folder: another run's line can't count here.
        {{AlvoDeLancamento::Tipo::aplicativo, "nada-instalado-" + tmp->filename().string()},
         "nenhum aplicativo instalado com essa identidade"},
        {{AlvoDeLancamento::Tipo::programa, (*tmp / "sem-permissao").string()},
         "não é um programa que se possa executar"},
    };
    auto lancador = criar_lancador_gio();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.alvo.valor);
        for (int clique = 0; clique < 3; ++clique) {
            const auto l = lancador->lancar(c.alvo);
            EXPECT_FALSE(l.lancou);
            EXPECT_EQ(l.valor, c.valor);
        }
        const std::string linha = "não foi possível abrir " + c.alvo.valor + ": " + c.motivo;
        EXPECT_EQ(teste::ocorrencias(ler_log(), linha), 1u) << ler_log();
    }
    EXPECT_NE(ler_log().find("\"nivel\":\"aviso\",\"origem\":\"janelas\""), std::string::npos);
}

// A launched program that ends with a failure as it starts is told, on the default main context
// (the program's main loop): a launcher whose Exec is `false`, a program that exits with 3.
TEST(LancadorGio, ProgramaQueTerminaComFalhaAoIniciarEDito) {
    teste::PastaTemporaria tmp;
    {
        std::ofstream f(*tmp / "falso.desktop");
        f << "[Desktop Entry]\nType=Application\nName=Falso\nExec=false\n";
    }
    {
        std::ofstream f(*tmp / "sai-com-3");
        f << "#!/bin/sh\nexit 3\n";
    }
    ::chmod((*tmp / "sai-com-3").c_str(), 0755);
    const struct {
        AlvoDeLancamento alvo;
        std::string como;
    } casos[] = {
        {{AlvoDeLancamento::Tipo::atalho, (*tmp / "falso.desktop").string()}, "código 1"},
        {{AlvoDeLancamento::Tipo::programa, (*tmp / "sai-com-3").string()}, "código 3"},
    };
    auto lancador = criar_lancador_gio();
    std::optional<FimPrecoce> ouvido;
    lancador->ao_fim_precoce([&](const FimPrecoce& f) { ouvido = f; });
    for (const auto& c : casos) {
        SCOPED_TRACE(c.alvo.valor);
        ouvido.reset();
        const auto l = lancador->lancar(c.alvo);
        ASSERT_TRUE(l.lancou);
        EXPECT_EQ(l.valor, kLancado);
        // The end arrives as an event of the loop.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ouvido && std::chrono::steady_clock::now() < limite) g_main_context_iteration(nullptr, TRUE);
        ASSERT_TRUE(ouvido.has_value());
        EXPECT_EQ(ouvido->alvo, c.alvo);
        EXPECT_EQ(ouvido->como, c.como);
    }
}

// How a wait status reads: a failure within the first seconds, and nothing else.
TEST(LancadorGio, SoUmaFalhaNosPrimeirosSegundosEFimPrecoce) {
    using std::chrono::milliseconds;
    const auto saiu = [](int codigo) { return codigo << 8; };  // the wait status of exit(codigo)
    const struct {
        int status;
        milliseconds vida;
        std::optional<std::string> como;
    } casos[] = {
        {saiu(1), milliseconds(20), "código 1"},     {saiu(127), milliseconds(4900), "código 127"},
        {9, milliseconds(300), "sinal 9"},            // killed
        {saiu(0), milliseconds(20), std::nullopt},    // a launcher that handed over and ended well
        {saiu(1), milliseconds(5100), std::nullopt},  // the program ran: its end is its own
        {11, milliseconds(60000), std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(falha_precoce(c.status, c.vida), c.como) << c.status << " after " << c.vida.count() << " ms";
}

}  // namespace
}  // namespace trelvo::plataforma
