// The support commands: the mail link, the choice of address, and which
// paths may be shown in the file manager.
#include <gtest/gtest.h>

#include <unistd.h>

#include <future>

#include "ferramentas/pasta_temporaria.hpp"
#include "manutencao/apoio.hpp"
#include "manutencao/comandos.hpp"
#include "manutencao/suporte.hpp"
#include "nucleo/despacho/pool.hpp"
#include "plataforma/abrir_destino.hpp"
#include "plataforma/falsos/gerenciador_de_arquivos_falso.hpp"

using namespace trelvo;
using namespace trelvo::manutencao;
namespace fs = std::filesystem;

TEST(Suporte, LinkDeEmailCodificado) {
    EXPECT_EQ(link_de_email("suporte@exemplo.test", "Oi & tchau", "linha 1\r\nlinha 2"),
              "mailto:suporte@exemplo.test?subject=Oi%20%26%20tchau&body=linha%201%0D%0Alinha%202");
}

TEST(Suporte, EnderecoPeloIdioma) {
    const EnderecosDeSuporte e{"suporte@exemplo.test", "support@exemplo.test"};
    const aplicacao::IdiomaWindows pt{"pt-PT", "", std::nullopt, false}, en{"en-US", "", std::nullopt, false};
    EXPECT_EQ(endereco_de_suporte(e, nucleo::IdiomaConfig::PtBr, en), e.portugues);
    EXPECT_EQ(endereco_de_suporte(e, nucleo::IdiomaConfig::En, pt), e.ingles);
    EXPECT_EQ(endereco_de_suporte(e, nucleo::IdiomaConfig::Sistema, pt), e.portugues);
    EXPECT_EQ(endereco_de_suporte(e, nucleo::IdiomaConfig::Sistema, en), e.ingles);
    EXPECT_EQ(endereco_de_suporte(e, nucleo::IdiomaConfig::Sistema, aplicacao::IdiomaWindows{}), e.ingles);
}

TEST(Suporte, SoRelatoriosDiretamenteNaPastaDeDados) {
    PastaTemporaria tmp;
    const fs::path dados = *tmp / "Trelvo";
    const std::string d = dados.string();
    for (const char* n : {"diagnostico-2025-03-07T09-05-02Z.txt", "diagnostico-2025-03-07T09-05-02Z-3.txt",
                          "diagnostico-1.txt", "diagnostico-abc.txt", "Diagnostico-1.TXT", "diagnostico-.txt"})
        manutencao::teste::gravar_tudo(dados / n, "r");
    manutencao::teste::gravar_tudo(dados / "sub" / "diagnostico-2.txt", "r");
    manutencao::teste::gravar_tudo(*tmp / "outra" / "diagnostico-3.txt", "r");
    fs::create_directories(dados / "diagnostico-4.txt");  // a folder with a report's name
    fs::create_symlink(*tmp / "outra" / "diagnostico-3.txt", dados / "diagnostico-5.txt");
    fs::create_symlink("/etc/passwd", dados / "diagnostico-6.txt");
    fs::create_directory_symlink(dados, *tmp / "atalho");

    struct Caso {
        std::string caminho;
        bool aceito;
    };
    std::string invertido = d + "/diagnostico-1.txt";
    std::replace(invertido.begin(), invertido.end(), '/', '\\');
    const Caso casos[] = {
        {d + "/diagnostico-2025-03-07T09-05-02Z.txt", true},
        {d + "/diagnostico-2025-03-07T09-05-02Z-3.txt", true},
        {d + "/diagnostico-1.txt", true},
        {d + "//diagnostico-1.txt", true},
        {d + "/", false},
        {invertido, true},
        {"/" + d + "/diagnostico-1.txt", true},
        {d + "/diagnostico-abc.txt", false},
        {d + "/Diagnostico-1.TXT", false},
        {d + "/diagnostico-.txt", false},
        {d + "/diagnostico-9.txt", false},  // not there
        {d + "/sub/diagnostico-2.txt", false},
        {d + "/sub/../diagnostico-1.txt", false},
        {d + "/./diagnostico-1.txt", false},
        {(*tmp / "outra" / "diagnostico-3.txt").string(), false},
        {d + "/diagnostico-4.txt", false},
        {d + "/diagnostico-5.txt", false},
        {d + "/diagnostico-6.txt", false},
        {(*tmp / "atalho" / "diagnostico-1.txt").string(), false},
        {d.substr(1) + "/diagnostico-1.txt", false},  // relative
        {"diagnostico-1.txt", false},
        {d + "/diagnostico-1.txt\xff", false},
        {"", false},
    };
    for (const auto& c : casos) {
        auto r = relatorio_revelavel(c.caminho, dados);
        EXPECT_EQ(r.has_value(), c.aceito) << c.caminho;
        if (r) {
            EXPECT_EQ(r->parent_path(), dados) << c.caminho;
        }
    }
}

namespace {

struct Comandos {
    Comandos() {
        auto dados = *tmp / "Trelvo";
        fs::create_directories(dados);
        s.config = std::make_shared<aplicacao::EstadoConfig>();
        s.fontes.pasta_de_dados = [dados] { return std::optional(dados); };
        s.fontes.ler_idioma = [this] { return aplicacao::IdiomaWindows{idioma_sistema, "", std::nullopt, false}; };
        s.fontes.nome_produto = "Velunor";
        s.fontes.versao_app = "0.9.0";
        s.fontes.agora = [] { return std::chrono::system_clock::time_point{} + std::chrono::seconds(1741338302); };
        s.enderecos = {"suporte@exemplo.test", "support@exemplo.test"};
        s.gerenciador = gerenciador;
        s.abrir = [this](std::string_view a) -> nucleo::Status {
            abertos.emplace_back(a);
            return abrir_ok ? nucleo::Status::sucesso()
                            : nucleo::Status(nucleo::erro(std::string(plataforma::kDestinoNaoAberto)));
        };
        instalar_comandos(d, s);
    }
    // Runs a command through the dispatcher and waits for its reply.
    std::pair<bool, nucleo::Json> chamar(const std::string& nome, nucleo::Json args, std::string rotulo = "config") {
        struct Canal final : nucleo::CanalResposta {
            std::promise<std::pair<bool, nucleo::Json>> p;
            void ok(nucleo::Json v) override { p.set_value({true, std::move(v)}); }
            void erro(std::string t, nucleo::TipoDeErro) override { p.set_value({false, nucleo::Json(t)}); }
            void bytes(std::vector<std::uint8_t>) override { p.set_value({false, "bytes"}); }
        };
        auto canal = std::make_shared<Canal>();
        auto f = canal->p.get_future();
        nucleo::ChamadaDespacho c{nome, std::move(args), nucleo::JanelaChamadora{rotulo, 1}, canal};
        EXPECT_TRUE(d.despachar(std::move(c)));
        return f.get();
    }

    PastaTemporaria tmp;
    nucleo::PoolBloqueante pool;
    nucleo::Despachante d{pool};
    ServicosManutencao s;
    std::shared_ptr<plataforma::GerenciadorDeArquivosFalso> gerenciador =
        std::make_shared<plataforma::GerenciadorDeArquivosFalso>();
    std::string idioma_sistema = "pt-BR";
    bool abrir_ok = true;
    std::vector<std::string> abertos;
};

}  // namespace

TEST(Suporte, ComandosPrepararRevelarEscrever) {
    Comandos c;
    auto [ok, caminho] = c.chamar("suporte_preparar", nucleo::Json::object());
    ASSERT_TRUE(ok) << caminho;
    EXPECT_EQ(caminho, (*c.tmp / "Trelvo" / "diagnostico-2025-03-07T09-05-02Z.txt").string());
    EXPECT_TRUE(fs::exists(caminho.get<std::string>()));

    // The path the preparation answered is accepted while the file exists.
    EXPECT_EQ(c.chamar("suporte_revelar", {{"caminho", caminho}}), std::make_pair(true, nucleo::Json(nullptr)));
    ASSERT_EQ(c.gerenciador->pedidos.size(), 1u);
    EXPECT_EQ(c.gerenciador->pedidos[0], caminho.get<std::string>());
    c.gerenciador->resposta = nucleo::erro("recusado");
    EXPECT_EQ(c.chamar("suporte_revelar", {{"caminho", caminho}}).second, std::string(plataforma::kDestinoNaoAberto));
    fs::remove(caminho.get<std::string>());
    EXPECT_EQ(c.chamar("suporte_revelar", {{"caminho", caminho}}).second, std::string(kDiagnosticoIndisponivel));
    EXPECT_EQ(c.chamar("suporte_revelar", {{"caminho", "/etc/passwd"}}).second, std::string(kDiagnosticoIndisponivel));
    EXPECT_EQ(c.gerenciador->pedidos.size(), 2u);

    // The mail link goes to the address of the language in force.
    const nucleo::Json email{{"assunto", "Ajuda com o Velunor"}, {"corpo", "Olá!"}};
    EXPECT_TRUE(c.chamar("suporte_escrever", email).first);
    c.s.config->travar()->idioma = nucleo::IdiomaConfig::En;
    EXPECT_TRUE(c.chamar("suporte_escrever", email).first);
    EXPECT_EQ(c.abertos, (std::vector<std::string>{
                             "mailto:suporte@exemplo.test?subject=Ajuda%20com%20o%20Velunor&body=Ol%C3%A1%21",
                             "mailto:support@exemplo.test?subject=Ajuda%20com%20o%20Velunor&body=Ol%C3%A1%21"}));
    c.abrir_ok = false;
    EXPECT_EQ(c.chamar("suporte_escrever", email).second, std::string(plataforma::kDestinoNaoAberto));

    // A poisoned configuration.
    try {
        auto g = c.s.config->travar();
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(c.chamar("suporte_escrever", email).second, std::string(nucleo::kTravaEnvenenada));
    EXPECT_EQ(c.chamar("suporte_preparar", nucleo::Json::object()).second, std::string(nucleo::kTravaEnvenenada));
}
