// The support report: the redaction of sensitive lines, the whole report
// against a golden file, the log's tail and the file that never replaces an
// earlier report.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ferramentas/pasta_temporaria.hpp"
#include "manutencao/apoio.hpp"
#include "manutencao/diagnostico.hpp"
#include "manutencao/redacao.hpp"
#include "nucleo/log.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/thread.hpp"

using namespace trelvo;
using namespace trelvo::manutencao;
namespace fs = std::filesystem;

namespace {

const fs::path kDados = TRELVO_DADOS_TESTE;

std::chrono::system_clock::time_point instante(long long segundos) {
    return std::chrono::system_clock::time_point{} + std::chrono::seconds(segundos);
}

FontesDoDiagnostico fontes_fixas(const fs::path& pasta) {
    FontesDoDiagnostico f;
    f.nome_produto = "Velunor";
    f.versao_app = "0.9.0";
    f.pasta_de_dados = [pasta] { return std::optional(pasta); };
    f.ler_idioma = [] { return aplicacao::IdiomaWindows{"pt-PT", "pt-PT", true, false}; };
    f.sistema = [] {
        return plataforma::DadosDoSistema{"Debian GNU/Linux 12 (bookworm)", "12", "Linux 6.1.0-18-amd64", "x86_64"};
    };
    f.monitor_principal = [] { return std::optional(MonitorPrincipal{2560, 1440, 1.5}); };
    f.agora = [] { return instante(1741338302); };  // 2025-03-07T09:05:02Z
    return f;
}

}  // namespace

TEST(Redacao, LinhasSensiveisESeguras) {
    struct Caso {
        std::string linha;
        bool redigida;
    };
    const Caso casos[] = {
        // 1: authorisation schemes.
        {"Authorization: Bearer abc.def", true},
        {R"({"h":"bearer\tabc"})", true},
        {"cabeçalho basic dXNlcjpwYXNz", true},
        {"debearer de palavras", false},
        // 2: token prefixes.
        {"chave sk-proj-abc123 usada", true},
        {"task-abc não é chave", false},
        {"sk_live_51H e rk_test_9", true},
        {"token ghp_16C7e42F292c6912E7710c838347Ae178B4a", true},
        {"github_pat_11ABCD", true},
        {"xoxb-1234-5678", true},
        {"sbp_0102030405", true},
        {"xapp-1-A0", true},
        {"shpat_abcdef", true},
        {"dp_live_abc", true},
        // ... and every other kind of key or token the program stores.
        {"youtube AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY", true},
        {"ya29.a0AfH6SMBxExemploDeToken", true},
        {"renova com 1//0gLx3xExemplo-abcdefghij", true},
        {"linear lin_api_ABCdef123456", true},
        {"resend re_123abc45_ABCDEFGHIJKLMNOP", true},
        {"mp APP_USR-1234567890123456-012345-abcdef0123456789", true},
        {"teste TEST-1234567890123456-012345-abc", true},
        {"paddle pdl_live_apikey_01h2x3y4z5", true},
        {"polar polar_oat_abc123def", true},
        {"dub dub_AbCdEf1234567890", true},
        {"dodo live_AbCdEf1234567890ab", true},
        {"instagram IGQVJWabcdefghijklmnopqrstuvwxyz", true},
        {"meta EAABsbCS1iHgBAKZAexemploexemplo", true},
        {R"({"acesso":"x","renovacao":null})", true},
        // Keys without a prefix: Unsplash, Finnhub, Plausible.
        {"unsplash Ab3dEf6hIj9kLm2nOp5qRs8tUv1wXy4zAb7cDe0fGhI", true},
        {R"({"token_finnhub":"c8a1b2c3d4e5f6g7h8i9"})", true},
        {"c8a1b2c3d4e5f6g7h8i9 recusada", true},
        {"a1b2c3d4e5f6a1b2c3d4e5f6a1b2c3d4e5f6a1b2c3d4e5f6a1b2c3d4e5f6a1b2", true},
        {"cache /home/u/.local/share/Trelvo/cache/clima-0123456789abcdef.json", false},
        {"salvar_opcoes_widget_de_agenda falhou", false},
        {"linux 6.1.0-28-amd64 x86_64", false},
        // 3: access tokens and JSON Web Tokens.
        {R"({"accessToken":"x"})", true},
        {"jwt eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJh", true},
        // 4: secret-bearing names before ":" or "=".
        {"refresh_token=abc", true},
        {R"({"apiKey": "x"})", true},
        {R"(\"client_secret\": \"y\")", true},
        {"senha: 123", true},
        {"Cookie=abc", true},
        {"tokens are refreshed hourly", false},
        {"a senha foi trocada", false},
        // 5: addresses with a query or with user information.
        {"GET https://api.exemplo.test/v1/x?key=1", true},
        {R"(url: https:\/\/api.exemplo.test\/x?y=2)", true},
        {"www.exemplo.test/a?b=1", true},
        {"https://a.exemplo.test/x%3Fy", true},
        {"https://usuario:pw@host.exemplo.test/", true},
        {"GET https://api.exemplo.test/v1/previsao", false},
        // Calendar links.
        {"https://calendar.google.com/calendar/ical/fulano%40gmail.com/private-0123abcd/basic.ics", true},
        {"webcal://p52-caldav.icloud.com/published/2/MTIzNDU2", true},
        {"agenda https://outlook.office365.com/owa/calendar/abc/def/calendar.ics lida", true},
        {"https://cal.exemplo.test/ical/x", true},
        // 6: e-mail addresses, Unicode included.
        {"escreva para fulano@exemplo.com.br", true},
        {"joão@exemplo.com", true},
        {"ação@café.br", true},
        {"@menção sem domínio", false},
        {"a@b sem ponto", false},
        // Ordinary lines.
        {R"({"t":"2025-03-07T09:05:01Z","nivel":"info","origem":"config","pid":12,"msg":"config salva"})", false},
        {"tela cheia ligada (jogo.exe)", false},
        {"versão 1.2.3 disponível", false},
        {"", false},
    };
    for (const auto& c : casos) EXPECT_EQ(padroes_de_redacao().sensivel(c.linha), c.redigida) << c.linha;

    EXPECT_EQ(redigir("antes\nsenha=1\r\ndepois"), "antes\n[\u2026]\ndepois\n");
    EXPECT_EQ(redigir("a\n\nb\n"), "a\n\nb\n");
}

TEST(Diagnostico, RelatorioIgualAoArquivoDeReferencia) {
    PastaTemporaria tmp;
    fs::copy_file(kDados / "trelvo.log", *tmp / "trelvo.log");
    auto config = nucleo::config_de_json(manutencao::teste::ler_tudo(kDados / "config.json"));
    ASSERT_TRUE(config) << config.erro();
    auto caminho = gerar_diagnostico(fontes_fixas(*tmp), resumo_config(*config), config->idioma);
    ASSERT_TRUE(caminho) << caminho.erro();
    EXPECT_EQ(*caminho, *tmp / "diagnostico-2025-03-07T09-05-02Z.txt");
    EXPECT_EQ(manutencao::teste::ler_tudo(*caminho), manutencao::teste::ler_tudo(kDados / "diagnostico-esperado.txt"));
}

TEST(Diagnostico, SecoesDoSistemaEDaConfiguracao) {
    PastaTemporaria tmp;
    auto f = fontes_fixas(*tmp);
    // Idioma "sistema" follows the system's first display language.
    EXPECT_EQ(info_sistema(f, nucleo::IdiomaConfig::Sistema)["app"]["idioma"], "pt-BR");
    f.ler_idioma = [] { return aplicacao::IdiomaWindows{"en-US", "pt-BR", std::nullopt, false}; };
    EXPECT_EQ(info_sistema(f, nucleo::IdiomaConfig::Sistema)["app"]["idioma"], "en");
    EXPECT_EQ(info_sistema(f, nucleo::IdiomaConfig::PtBr)["app"]["idioma"], "pt-BR");
    // The distribution names the system, the kernel stands for its edition.
    const nucleo::Json so = info_sistema(f, nucleo::IdiomaConfig::En)["windows"];
    EXPECT_EQ(so["nome"], "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(so["versao"], "12");
    EXPECT_EQ(so["build"], nullptr);
    EXPECT_EQ(so["edicao"], "Linux 6.1.0-18-amd64");
    EXPECT_EQ(so["arquitetura"], "x64");
    // Without any of it: nulls and empty texts.
    FontesDoDiagnostico vazia;
    const nucleo::Json s = info_sistema(vazia, nucleo::IdiomaConfig::Sistema);
    EXPECT_EQ(
        s["windows"].dump(),
        R"({"nome":null,"versao":null,"build":null,"edicao":null,"arquitetura":null,"idioma":"","formatoRegional":""})");
    EXPECT_EQ(s["monitorPrincipal"], nullptr);
    f.monitor_principal = [] { return std::optional(MonitorPrincipal{1920, 1080, 1.25}); };
    EXPECT_EQ(nucleo::json_bonito(info_sistema(f, nucleo::IdiomaConfig::En)["monitorPrincipal"]),
              "{\n  \"larguraPx\": 1920,\n  \"alturaPx\": 1080,\n  \"escalaPercentual\": 125.0\n}");

    nucleo::Configuracao c;
    c.consentimentoRespondido = true;
    c.boasVindasConcluida.reset();
    EXPECT_EQ(resumo_config(c)["boasVindasConcluida"], true);
    EXPECT_EQ(resumo_config(c).size(), 12u);
}

TEST(Diagnostico, ResumoSoMostraOQueFoiDeclarado) {
    // Every key the writer puts is declared, in its order: a setting added to
    // the writer fails here until it is declared shown or left out.
    nucleo::Configuracao cheia;
    cheia.boasVindasConcluida = true;
    cheia.widgetsIniciaisAutomaticos = true;
    cheia.larguraMonitorBoasVindas = 1920;
    std::vector<std::string> gravadas, declaradas;
    const nucleo::Json gravada_cheia = nucleo::Json(cheia);
    for (const auto& [k, v] : gravada_cheia.items()) gravadas.push_back(k);
    for (const auto& c : chaves_no_relatorio()) declaradas.emplace_back(c.chave);
    EXPECT_EQ(gravadas, declaradas);

    // No key named like a credential or a place is shown.
    for (const auto& c : chaves_no_relatorio()) {
        const std::string nome = nucleo::minusculas_ascii(c.chave);
        for (const char* parte : {"token", "segredo", "senha", "chave", "key", "secret", "password", "cidade"})
            if (nome.find(parte) != std::string::npos) {
                EXPECT_EQ(c.no_relatorio, NoRelatorio::Fora) << c.chave;
            }
    }

    // A key the list does not know stays out, whatever it holds; the shown
    // ones keep the record's order and values.
    const auto gravada = nucleo::Json::parse(R"({
        "tokenDoServico": "tok-123", "tema": "escuro", "contaNova": {"senha": "s3"},
        "posicao": "base", "cidade": {"nome": "Lisboa"}, "widgets": ["clima"], "opcoesWidgets": {"x": {"k": 1}}
    })");
    EXPECT_EQ(resumo_da_gravada(gravada).dump(), R"({"tema":"escuro","posicao":"base"})");
    EXPECT_EQ(resumo_da_gravada(nucleo::Json::array({"tema"})).dump(), "{}");
}

TEST(Diagnostico, CaudaDoLog) {
    std::string mil;
    for (int i = 1; i <= 1000; ++i) mil += "linha " + std::to_string(i) + "\n";
    const std::string cauda = cauda_do_log(mil);
    EXPECT_EQ(cauda.substr(0, 10), "linha 701\n");
    EXPECT_EQ(cauda.substr(cauda.size() - 10), "linha 1000");
    EXPECT_EQ(std::count(cauda.begin(), cauda.end(), '\n'), 299);
    EXPECT_EQ(cauda_do_log("a\r\nb\r\nsem fim"), "a\nb\nsem fim");
    EXPECT_EQ(cauda_do_log(""), "");
    EXPECT_EQ(cauda_do_log("ok \xff\xfe fim\n"), "ok \uFFFD\uFFFD fim");
}

TEST(Diagnostico, LogVazioOuAusenteERelatoriosNoMesmoSegundo) {
    PastaTemporaria tmp;
    const auto f = fontes_fixas(*tmp);
    const nucleo::Json resumo = resumo_config(nucleo::Configuracao{});
    auto primeiro = gerar_diagnostico(f, resumo, nucleo::IdiomaConfig::En);  // no trelvo.log
    manutencao::teste::gravar_tudo(*tmp / "trelvo.log", "");
    auto segundo = gerar_diagnostico(f, resumo, nucleo::IdiomaConfig::En);
    ASSERT_TRUE(primeiro && segundo);
    for (const auto& c : {*primeiro, *segundo}) {
        const auto t = manutencao::teste::ler_tudo(c);
        EXPECT_EQ(t.substr(t.size() - 14), "\n[trelvo.log]\n") << c;
    }
    EXPECT_EQ(primeiro->filename(), "diagnostico-2025-03-07T09-05-02Z.txt");
    EXPECT_EQ(segundo->filename(), "diagnostico-2025-03-07T09-05-02Z-1.txt");

    // Many at once in the same second: each its own file, none lost.
    trelvo::nucleo::GrupoDeThreads ts;
    std::vector<std::string> nomes(8);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(ts.iniciar("ts", "teste", [&, i] {
            auto r = gravar_relatorio(*tmp, "relatorio " + std::to_string(i), instante(1741338302));
            nomes[i] = r ? r->filename().string() : "erro";
        }));
    ts.parar_e_juntar();
    std::sort(nomes.begin(), nomes.end());
    EXPECT_EQ(std::unique(nomes.begin(), nomes.end()), nomes.end());
    EXPECT_EQ(std::count(nomes.begin(), nomes.end(), "erro"), 0);
    EXPECT_EQ(manutencao::teste::ler_tudo(*tmp / "diagnostico-2025-03-07T09-05-02Z.txt"),
              manutencao::teste::ler_tudo(*primeiro));

    // A log that can't be read for another reason is an error and writes nothing.
    fs::remove(*tmp / "trelvo.log");
    fs::create_directory(*tmp / "trelvo.log");
    const auto antes = std::distance(fs::directory_iterator(*tmp), fs::directory_iterator());
    EXPECT_FALSE(gerar_diagnostico(f, resumo, nucleo::IdiomaConfig::En));
    EXPECT_EQ(std::distance(fs::directory_iterator(*tmp), fs::directory_iterator()), antes);
}

TEST(Diagnostico, NomesDosRelatorios) {
    EXPECT_EQ(nome_do_relatorio(instante(0), 0), "diagnostico-1970-01-01T00-00-00Z.txt");
    EXPECT_EQ(nome_do_relatorio(instante(1741338302), 3), "diagnostico-2025-03-07T09-05-02Z-3.txt");
}

TEST(Diagnostico, SistemaPeloOsReleaseEPeloUname) {
    const auto campos = plataforma::ler_os_release(
        "# comentário\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME='Debian'\nVERSION_ID=12\n"
        "ESCAPADO=\"a \\\"b\\\" \\\\c\"\nsem igual\n=sem chave\n  ID=debian  \r\nABERTO=\"sem fim\n");
    EXPECT_EQ(campos.at("PRETTY_NAME"), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(campos.at("NAME"), "Debian");
    EXPECT_EQ(campos.at("VERSION_ID"), "12");
    EXPECT_EQ(campos.at("ESCAPADO"), "a \"b\" \\c");
    EXPECT_EQ(campos.at("ID"), "debian");
    EXPECT_EQ(campos.count("ABERTO"), 0u);
    EXPECT_EQ(campos.size(), 5u);

    PastaTemporaria tmp;
    manutencao::teste::gravar_tudo(*tmp / "os-release", "NAME=\"Exemplo OS\"\nVERSION_ID=\"3.1\"\n");
    const auto d = plataforma::ler_dados_do_sistema(*tmp / "os-release");
    EXPECT_EQ(d.nome, "Exemplo OS");
    EXPECT_EQ(d.versao, "3.1");
    ASSERT_TRUE(d.nucleo && d.maquina);
    EXPECT_EQ(d.nucleo->rfind("Linux ", 0), 0u);
    const auto sem = plataforma::ler_dados_do_sistema(*tmp / "não existe");
    EXPECT_FALSE(sem.nome);
    EXPECT_FALSE(sem.versao);
}
