// The update thread: its timing on an injected clock, what each cycle stores
// and announces, and the check against a loopback update server.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ferramentas/pasta_temporaria.hpp"
#include "manutencao/atualizacao.hpp"
#include "manutencao/minisign.hpp"
#include "manutencao/servidor_de_atualizacao.hpp"
#include "nucleo/relogio.hpp"

using namespace trelvo;
using namespace trelvo::manutencao;
using namespace std::chrono_literals;

namespace {

// Each wait moves the fake clock on at once; after `limite` waits the thread is told to end.
class EsperaNoRelogio final : public EsperaDoVerificador {
public:
    EsperaNoRelogio(nucleo::RelogioFalso& r, int limite) : relogio_(r), limite_(limite) {}
    bool esperar(std::chrono::milliseconds t) override {
        esperas.push_back(t);
        relogio_.avancar(t);
        return static_cast<int>(esperas.size()) < limite_;
    }
    std::vector<std::chrono::milliseconds> esperas;

private:
    nucleo::RelogioFalso& relogio_;
    int limite_;
};

RegistroAtualizacao lancamento(const std::string& versao) {
    RegistroAtualizacao r;
    r.versao = versao;
    r.url = *analisar_url(std::string(trelvo::manutencao::teste::kPastaDownload) + "instalador.sh");
    return r;
}

class ComLog : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("LOCALAPPDATA", tmp->c_str(), 1); }
    void TearDown() override { ::unsetenv("LOCALAPPDATA"); }
    std::string log() { return trelvo::manutencao::teste::ler_tudo(*tmp / "Trelvo" / "trelvo.log"); }
    PastaTemporaria tmp;
};

}  // namespace

TEST(VerificadorDeAtualizacoes, TrintaSegundosDepoisSeisHorasAposOFimDoCiclo) {
    nucleo::RelogioFalso relogio;
    const auto inicio = relogio.monotonico();
    std::vector<std::chrono::seconds> ciclos;
    std::vector<std::string> passos;
    AmbienteVerificador amb;
    amb.estado = std::make_shared<Atualizacao>();
    amb.ciclo = [&]() -> nucleo::Resultado<std::optional<RegistroAtualizacao>> {
        ciclos.push_back(std::chrono::duration_cast<std::chrono::seconds>(relogio.monotonico() - inicio));
        passos.push_back("ciclo");
        relogio.avancar(5s);  // the request itself takes time
        return std::optional<RegistroAtualizacao>();
    };
    amb.antes_da_primeira = [&] {
        passos.push_back(
            "limpeza aos " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(relogio.monotonico() - inicio).count()) +
            " s");
    };
    EsperaNoRelogio espera(relogio, 3);
    verificar_atualizacoes(amb, espera);
    EXPECT_EQ(espera.esperas, (std::vector<std::chrono::milliseconds>{30s, 21600s, 21600s}));
    EXPECT_EQ(ciclos, (std::vector<std::chrono::seconds>{30s, 30s + 5s + 21600s}));
    // The old installers go once, after the first wait and before the first check.
    EXPECT_EQ(passos, (std::vector<std::string>{"limpeza aos 30 s", "ciclo", "ciclo"}));

    // Told to stop during the first wait: no request and no clean-up at all.
    passos.clear();
    EsperaNoRelogio parada(relogio, 1);
    verificar_atualizacoes(amb, parada);
    EXPECT_TRUE(passos.empty());
}

TEST_F(ComLog, CadaCicloGuardaEAnunciaOuRegistraAFalha) {
    std::vector<nucleo::Resultado<std::optional<RegistroAtualizacao>>> respostas{
        std::optional<RegistroAtualizacao>(lancamento("1.1.0")),
        nucleo::Erro{"sem conexão (tempo esgotado)"},
        std::optional<RegistroAtualizacao>(lancamento("1.2.0")),
        std::optional<RegistroAtualizacao>(),
    };
    std::size_t i = 0;
    std::vector<nucleo::Json> anunciados;
    AmbienteVerificador amb;
    amb.estado = std::make_shared<Atualizacao>();
    amb.ciclo = [&] { return respostas[i++]; };
    amb.anunciar = [&](nucleo::Json v) { anunciados.push_back(v); };

    EXPECT_EQ(atualizacao_disponivel(amb.estado), nullptr);
    executar_ciclo(amb);
    EXPECT_EQ(atualizacao_disponivel(amb.estado), "1.1.0");
    // A failed cycle keeps what an earlier one found and announces nothing.
    executar_ciclo(amb);
    EXPECT_EQ(atualizacao_disponivel(amb.estado), "1.1.0");
    EXPECT_NE(log().find(R"("nivel":"aviso","origem":"atualizacao","pid":)"), std::string::npos) << log();
    EXPECT_NE(log().find(R"x("msg":"sem conexão (tempo esgotado)"})x"), std::string::npos) << log();
    executar_ciclo(amb);
    EXPECT_EQ(atualizacao_disponivel(amb.estado), "1.2.0");
    executar_ciclo(amb);
    EXPECT_EQ(atualizacao_disponivel(amb.estado), nullptr);
    EXPECT_EQ(anunciados, (std::vector<nucleo::Json>{"1.1.0", "1.2.0", nullptr}));

    // A poisoned lock: nothing stored, nothing announced, the command answers null.
    respostas = {std::optional<RegistroAtualizacao>(lancamento("2.0.0"))};
    i = 0;
    try {
        auto g = amb.estado->pendente.travar();
        throw std::runtime_error("falha segurando a trava");
    } catch (const std::runtime_error&) {}
    executar_ciclo(amb);
    EXPECT_EQ(anunciados.size(), 3u);
    EXPECT_EQ(atualizacao_disponivel(amb.estado), nullptr);
    EXPECT_EQ(atualizacao_disponivel(nullptr), nullptr);
}

TEST(VerificadorDeAtualizacoes, ConsultaAoServidorEARegraDaPasta) {
    PastaTemporaria tmp;
    ::setenv("LOCALAPPDATA", tmp->c_str(), 1);
    auto chave = manutencao::teste::gerar_chave(*tmp, "k");
    manutencao::teste::ServidorDeAtualizacao servidor;
    auto agente = servidor.agente();
    auto config =
        ler_config_atualizador(nucleo::Json{{"endpoints", {manutencao::teste::kEndpoint}}, {"pubkey", chave.pubkey()}});
    ASSERT_TRUE(config) << config.erro();
    EXPECT_EQ(config->pasta.texto(), manutencao::teste::kPastaDownload);
    AmbienteAtualizador aa;
    aa.agente = agente.get();
    aa.versao_atual = "0.9.0";
    aa.alvo = {"linux", "x86_64", std::nullopt};
    auto atualizador = std::make_shared<Atualizador>(*config, aa);

    std::vector<nucleo::Json> anunciados;
    AmbienteVerificador amb;
    amb.estado = std::make_shared<Atualizacao>();
    amb.ciclo = [&] {
        auto r = atualizador->consultar();
        if (!r) return r;
        return nucleo::Resultado<std::optional<RegistroAtualizacao>>(
            aceitar_lancamento(std::move(*r), atualizador->pasta()));
    };
    amb.anunciar = [&](nucleo::Json v) { anunciados.push_back(v); };

    struct Caso {
        std::string versao;
        std::string url;
        nucleo::Json esperado;
    };
    const std::string pasta = manutencao::teste::kPastaDownload;
    const Caso casos[] = {
        {"1.0.0", pasta + "Velunor_1.0.0.sh", "1.0.0"},
        {"0.9.0", pasta + "Velunor_0.9.0.sh", nullptr},
        {"v0.10.0", pasta + "a.sh", "v0.10.0"},
        {"0.8.9", pasta + "a.sh", nullptr},
        {"1.0.0-rc.1", pasta + "a.sh", "1.0.0-rc.1"},
        {"1.0.0", "https://outro.exemplo.test/velunor/download/a.sh", nullptr},
        {"1.0.0", "http://atualizacoes.exemplo.test/velunor/download/a.sh", nullptr},
        {"1.0.0", "https://atualizacoes.exemplo.test:8443/velunor/download/a.sh", nullptr},
        {"1.0.0", "https://atualizacoes.exemplo.test/velunor/download-x/a.sh", nullptr},
        {"1.0.0", "https://atualizacoes.exemplo.test/velunor/download/../a.sh", nullptr},
        {"1.0.0", "HTTPS://ATUALIZACOES.EXEMPLO.TEST:443/velunor/download/a.sh?x=1", "1.0.0"},
    };
    for (const auto& c : casos) {
        servidor.manifesto(
            {{"version", c.versao}, {"platforms", {{"linux-x86_64", {{"url", c.url}, {"signature", "x"}}}}}});
        executar_ciclo(amb);
        ASSERT_FALSE(anunciados.empty());
        EXPECT_EQ(anunciados.back(), c.esperado) << c.versao << " " << c.url;
        EXPECT_EQ(atualizacao_disponivel(amb.estado), c.esperado) << c.url;
    }
    const auto pedidos = servidor.pedidos();
    ASSERT_FALSE(pedidos.empty());
    EXPECT_EQ(pedidos[0].alvo, "/velunor/download/latest.json");
    EXPECT_EQ(pedidos[0].cabecalhos.at("accept"), "application/json");

    // Failures keep what the last successful check found and announce nothing.
    servidor.manifesto({{"version", "1.1.0"}, {"url", pasta + "a.sh"}, {"signature", "x"}});
    executar_ciclo(amb);
    const auto n = anunciados.size();
    for (auto r :
         {trelvo::teste::RespostaTeste{500, {}, "erro"}, trelvo::teste::RespostaTeste{200, {}, "{não é json"},
          trelvo::teste::RespostaTeste{200, {}, R"({"version":"2.0.0","pub_date":"ontem","url":"x","signature":"x"})"},
          trelvo::teste::RespostaTeste{200, {}, std::string(2 << 20, ' ')}}) {
        servidor.definir("/velunor/download/latest.json", r);
        executar_ciclo(amb);
        EXPECT_EQ(atualizacao_disponivel(amb.estado), "1.1.0") << r.status;
    }
    EXPECT_EQ(anunciados.size(), n);
    ::unsetenv("LOCALAPPDATA");
}
