// The services' start in order and stop in reverse.
#include "nucleo/servico.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "pasta_de_teste.hpp"

using namespace trelvo::nucleo;

namespace {

struct Diario {
    std::vector<std::string> linhas;
};

// A service that writes its start and stop to the diary; its start may fail
// (with an error or by throwing) and its stop may throw.
std::unique_ptr<ServicoDeFuncoes> servico(Diario& d, std::string nome, std::string falha_ao_iniciar = {},
                                          bool parar_lanca = false) {
    return std::make_unique<ServicoDeFuncoes>(
        [&d, nome, falha_ao_iniciar]() -> Status {
            d.linhas.push_back("+" + nome);
            if (falha_ao_iniciar == "lanca") throw std::runtime_error(nome + " lançou");
            if (!falha_ao_iniciar.empty()) return erro(falha_ao_iniciar);
            return Status::sucesso();
        },
        [&d, nome, parar_lanca] {
            d.linhas.push_back("-" + nome);
            if (parar_lanca) throw std::runtime_error(nome + " não parou");
        });
}

}  // namespace

TEST(Servicos, IniciamEmOrdemParamAoContrarioEUmaFalhaNaoFicaNaLista) {
    trelvo::nucleo::teste::PastaDeDados pasta;
    Diario d;
    {
        Servicos s;
        EXPECT_TRUE(s.iniciar("a", servico(d, "a")).ok());
        const Status b = s.iniciar("b", servico(d, "b", "sem servidor"));
        ASSERT_FALSE(b.ok());
        EXPECT_EQ(b.erro(), "sem servidor");
        EXPECT_TRUE(s.iniciar("c", servico(d, "c", {}, /*parar_lanca=*/true)).ok());
        const Status e = s.iniciar("e", servico(d, "e", "lanca"));
        ASSERT_FALSE(e.ok());
        EXPECT_EQ(e.erro(), "e lançou");
        EXPECT_TRUE(s.iniciar("f", servico(d, "f")).ok());
        EXPECT_EQ(s.em_execucao(), (std::vector<std::string>{"a", "c", "f"}));
        s.parar_todos();
        EXPECT_TRUE(s.em_execucao().empty());
        s.parar_todos();  // a second stop stops nothing again
    }                     // nor does the destructor
    EXPECT_EQ(d.linhas, (std::vector<std::string>{"+a", "+b", "+c", "+e", "+f", "-f", "-c", "-a"}));
    // A stop that throws is logged; the others still stop.
    const auto log = trelvo::nucleo::teste::ler(pasta.dados() / "trelvo.log");
    EXPECT_NE(log.find("c não parou"), std::string::npos) << log;
}

TEST(Servicos, ODestrutorParaOsIniciados) {
    Diario d;
    {
        Servicos s;
        (void)s.iniciar("a", servico(d, "a"));
        (void)s.iniciar("b", servico(d, "b"));
    }
    EXPECT_EQ(d.linhas, (std::vector<std::string>{"+a", "+b", "-b", "-a"}));
}

TEST(Servicos, OsDeDuasFuncoesEOsJaEmExecucaoParamNaOrdemEmQueEntraram) {
    trelvo::nucleo::teste::PastaDeDados pasta;
    Diario d;
    {
        Servicos s;
        EXPECT_TRUE(s.iniciar("a", servico(d, "a")).ok());
        // Started at once; a refused start is returned and not kept.
        EXPECT_TRUE(
            s.iniciar(
                 "b", [&] { return d.linhas.push_back("+b"), Status::sucesso(); }, [&] { d.linhas.push_back("-b"); })
                .ok());
        auto recusado = s.iniciar(
            "c", [] { return Status(erro("sem barramento")); }, [&] { d.linhas.push_back("-c"); });
        ASSERT_FALSE(recusado.ok());
        EXPECT_EQ(recusado.erro(), "sem barramento");
        // Already running: kept once per name.
        s.registrar("d", [&] { d.linhas.push_back("-d"); });
        s.registrar("d", [&] { d.linhas.push_back("-d de novo"); });
        EXPECT_EQ(s.em_execucao(), (std::vector<std::string>{"a", "b", "d"}));
    }
    EXPECT_EQ(d.linhas, (std::vector<std::string>{"+a", "+b", "-d", "-b", "-a"}));
}
