#include "app/aviso_agenda.hpp"

#include <gtest/gtest.h>

#include <map>

#include "app/destinos_de_aviso.hpp"
#include "ferramentas/apoio.hpp"
#include "plataforma/falsos/cofre_falso.hpp"
#include "plataforma/falsos/notificador_falso.hpp"

using namespace trelvo;
using namespace trelvo::app;

namespace {

class DestinosFalsos final : public DestinosDeAviso {
public:
    std::map<std::string, DestinoAviso> entradas;
    std::vector<std::string> abertos;
    std::string falha;
    std::optional<DestinoAviso> tomar(const std::string& id) override {
        auto it = entradas.find(id);
        if (it == entradas.end()) return std::nullopt;
        auto d = it->second;
        entradas.erase(it);
        return d;
    }
    nucleo::Status entrar_na_reuniao(const std::string& link) override {
        abertos.push_back(link);
        if (!falha.empty()) return nucleo::erro(falha);
        return nucleo::Status::sucesso();
    }
};

const std::string kId = "00112233445566778899aabbccddeeff";
const std::string kEndereco = "velunor-aviso-desktop://aviso/" + kId;
constexpr std::int64_t kAgora = 1'700'000'000'000;

}  // namespace

TEST(AvisoAgenda, Desfechos) {
    struct Caso {
        const char* nome;
        Argumentos args;
        std::optional<DestinoAviso> destino;
        DesfechoAviso desfecho;
        bool abriu;
    } casos[] = {
        {"reunião dentro do prazo",
         {"t", "--aviso-agenda", kEndereco},
         DestinoAviso{"https://m/1", kAgora + 1},
         DesfechoAviso::Terminar,
         true},
        {"sem link abre a barra",
         {"t", "--aviso-agenda", kEndereco},
         DestinoAviso{std::nullopt, kAgora + 1},
         DesfechoAviso::IniciarNormal,
         false},
        {"vencido",
         {"t", "--aviso-agenda", kEndereco},
         DestinoAviso{"https://m/1", kAgora},
         DesfechoAviso::Terminar,
         false},
        {"id sem entrada", {"t", "--aviso-agenda", kEndereco}, std::nullopt, DesfechoAviso::Terminar, false},
        {"argumentos demais",
         {"t", "--aviso-agenda", kEndereco, "x"},
         DestinoAviso{"https://m/1", kAgora + 1},
         DesfechoAviso::Terminar,
         false},
        {"endereço malformado",
         {"t", "--aviso-agenda", kEndereco + "0"},
         DestinoAviso{"https://m/1", kAgora + 1},
         DesfechoAviso::Terminar,
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        DestinosFalsos d;
        if (c.destino) d.entradas[kId] = *c.destino;
        EXPECT_EQ(modo_aviso_agenda(c.args, d, kAgora), c.desfecho);
        EXPECT_EQ(d.abertos.size(), c.abriu ? 1u : 0u);
    }
}

TEST(AvisoAgenda, LinkRecusadoVaiParaOLog) {
    teste::PastaTemporaria tmp;
    setenv("LOCALAPPDATA", tmp->c_str(), 1);
    DestinosFalsos d;
    d.falha = "link de reunião não reconhecido";
    d.entradas[kId] = {"https://x/1", kAgora + 5};
    EXPECT_EQ(modo_aviso_agenda({"t", "--aviso-agenda", kEndereco}, d, kAgora), DesfechoAviso::Terminar);
    auto log = teste::ler_arquivo(*tmp / "Trelvo" / "trelvo.log");
    EXPECT_NE(log.find("\"nivel\":\"aviso\",\"origem\":\"agenda\""), std::string::npos);
    EXPECT_NE(log.find("falha ao entrar na reunião: link de reunião não reconhecido"), std::string::npos);
}

// A toast recorded through the sealed file, then clicked: the join button
// opens its link (again on a second click), the body starts the bar, and a
// tampered file, an expired id or an unknown id do nothing.
TEST(AvisoAgenda, EnderecoIdaEVoltaPeloArquivoSelado) {
    teste::PastaTemporaria tmp;
    setenv("LOCALAPPDATA", tmp->c_str(), 1);
    const std::uint64_t agora = 1'800'000'000'000;
    auto chaves = std::make_shared<plataforma::CofreFalso>();
    auto notificador = std::make_shared<plataforma::NotificadorFalso>();
    const auto arquivo = *tmp / "Trelvo" / "agenda-entrar.bin";
    auto destinos = std::make_shared<servicos::ArquivoDeDestinos>(arquivo, chaves);
    servicos::Avisador avisador({notificador, destinos, [&] { return agora; }, [&] { return *tmp / "apps"; },
                                 [] { return std::filesystem::path("/usr/bin/trelvo"); }});
    const std::string link = "https://empresa.zoom.us/j/42";
    ASSERT_TRUE(
        avisador.mostrar_aviso("t", "Reunião", "Começa às 10:00", std::make_pair(std::string("Entrar"), link)).ok());
    const auto n = notificador->mostradas().at(0);
    ASSERT_TRUE(n.botao.has_value());

    std::vector<std::string> abertos;
    DestinosDoArquivo leitor(std::make_shared<servicos::ArquivoDeDestinos>(arquivo, chaves),
                             [&](std::string_view l) -> nucleo::Status {
                                 abertos.emplace_back(l);
                                 return nucleo::Status::sucesso();
                             });
    const auto clicar = [&](const std::string& endereco, std::uint64_t quando) {
        return modo_aviso_agenda({"trelvo", "--aviso-agenda", endereco}, leitor, static_cast<std::int64_t>(quando));
    };
    EXPECT_EQ(clicar(n.botao->endereco, agora + 1), DesfechoAviso::Terminar);
    EXPECT_EQ(clicar(n.botao->endereco, agora + 2), DesfechoAviso::Terminar);
    EXPECT_EQ(abertos, (std::vector<std::string>{link, link}));
    EXPECT_EQ(clicar(n.endereco, agora + 1), DesfechoAviso::IniciarNormal);

    // A day later the ids are void; an id the file never had does nothing.
    EXPECT_EQ(clicar(n.botao->endereco, agora + 86'400'000), DesfechoAviso::Terminar);
    EXPECT_EQ(clicar(n.endereco, agora + 86'400'000), DesfechoAviso::Terminar);
    EXPECT_EQ(clicar("velunor-aviso-desktop://aviso/00000000000000000000000000000000", agora + 1),
              DesfechoAviso::Terminar);
    EXPECT_EQ(abertos.size(), 2u);

    // One flipped byte and the file reads as empty.
    std::string bytes = teste::ler_arquivo(arquivo);
    bytes[bytes.size() / 2] ^= 0x20;
    teste::escrever_arquivo(arquivo, bytes);
    EXPECT_EQ(clicar(n.endereco, agora + 1), DesfechoAviso::Terminar);
    EXPECT_EQ(clicar(n.botao->endereco, agora + 1), DesfechoAviso::Terminar);
    EXPECT_EQ(abertos.size(), 2u);
}

// The toasts on screen at exit go to "--avisos-pendentes" as operands and
// come back the same; nothing but our own ids, actions and activation
// addresses passes either way, and only the newest toasts are handed over.
TEST(AvisoAgenda, PendentesIdaEVoltaPelosArgumentos) {
    using plataforma::NotificacaoPendente;
    const std::string outro = "velunor-aviso-desktop://aviso/ffeeddccbbaa99887766554433221100";
    const std::vector<NotificacaoPendente> pendentes = {
        {3, {{"default", kEndereco}, {"entrar", outro}}},
        {4, {{"default", outro}}},
        // Never handed over: an id 0, an unknown action, an address of no toast.
        {0, {{"default", kEndereco}}},
        {5, {{"apagar", kEndereco}, {"default", "https://exemplo.test/x"}, {"entrar", kEndereco + "; rm -rf ~"}}},
    };
    const auto args = argumentos_dos_pendentes(pendentes);
    EXPECT_EQ(args, (std::vector<std::string>{"3", "default", kEndereco, "3", "entrar", outro, "4", "default", outro}));
    Argumentos linha = {"trelvo", "--avisos-pendentes"};
    linha.insert(linha.end(), args.begin(), args.end());
    EXPECT_EQ(ler_pendentes(linha), (std::vector<NotificacaoPendente>{pendentes[0], pendentes[1]}));

    struct Caso {
        const char* nome;
        Argumentos args;
        std::vector<NotificacaoPendente> esperado;
    } casos[] = {
        {"nada", {"trelvo", "--avisos-pendentes"}, {}},
        {"trio incompleto", {"trelvo", "--avisos-pendentes", "3", "default"}, {}},
        {"id com sinal", {"trelvo", "--avisos-pendentes", "+3", "default", kEndereco}, {}},
        {"id negativo", {"trelvo", "--avisos-pendentes", "-3", "default", kEndereco}, {}},
        {"id com resto", {"trelvo", "--avisos-pendentes", "3x", "default", kEndereco}, {}},
        {"id grande demais", {"trelvo", "--avisos-pendentes", "4294967296", "default", kEndereco}, {}},
        {"ação desconhecida", {"trelvo", "--avisos-pendentes", "3", "--aviso-agenda", kEndereco}, {}},
        {"endereço com mais", {"trelvo", "--avisos-pendentes", "3", "default", kEndereco + "/../x"}, {}},
        {"um ruim e um bom",
         {"trelvo", "--avisos-pendentes", "3", "default", "x", "4", "entrar", kEndereco},
         {{4, {{"entrar", kEndereco}}}}},
    };
    for (const auto& c : casos) EXPECT_EQ(ler_pendentes(c.args), c.esperado) << c.nome;

    // Forty toasts: the newest kMaxAvisosPendentes, both ways.
    std::vector<NotificacaoPendente> muitos;
    for (std::uint32_t id = 1; id <= 40; ++id) muitos.push_back({id, {{"default", kEndereco}}});
    Argumentos todos = {"trelvo", "--avisos-pendentes"};
    for (const auto& a : argumentos_dos_pendentes(muitos)) todos.push_back(a);
    const auto lidos = ler_pendentes(todos);
    ASSERT_EQ(lidos.size(), kMaxAvisosPendentes);
    EXPECT_EQ(lidos.front().id, 40 - kMaxAvisosPendentes + 1);
    EXPECT_EQ(lidos.back().id, 40u);
    for (std::uint32_t id = 1; id <= 40; ++id) todos.insert(todos.end(), {std::to_string(id), "default", kEndereco});
    EXPECT_EQ(ler_pendentes(todos).size(), kMaxAvisosPendentes);
}
