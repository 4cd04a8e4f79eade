// Reminder toasts: which links count as meetings, the sealed activation
// file, and what a toast records and hands to the notification server.
#include "servicos/ativacao.hpp"

#include <gtest/gtest.h>

#include <set>

#include "ferramentas/apoio.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "nucleo/produto.hpp"
#include "plataforma/falsos/cofre_falso.hpp"
#include "plataforma/falsos/notificador_falso.hpp"

using namespace trelvo;
using namespace trelvo::servicos;

namespace {

constexpr std::uint64_t kAgora = 1'800'000'000'000;
constexpr std::uint64_t kDia = 86'400'000;

struct Bancada {
    PastaTemporaria pasta;
    std::shared_ptr<plataforma::CofreFalso> chaves = std::make_shared<plataforma::CofreFalso>();
    std::shared_ptr<plataforma::NotificadorFalso> notificador = std::make_shared<plataforma::NotificadorFalso>();
    std::shared_ptr<ArquivoDeDestinos> destinos =
        std::make_shared<ArquivoDeDestinos>(*pasta / "Trelvo" / "agenda-entrar.bin", chaves);
    std::uint64_t agora = kAgora;
    Avisador avisador{{notificador, destinos, [this] { return agora; }, [this] { return *pasta / "aplicativos"; },
                       [] { return std::filesystem::path("/opt/Trelvo \"x\"/trelvo"); }}};

    MapaDestinos mapa() {
        auto m = destinos->carregar();
        EXPECT_TRUE(m.ok());
        return m.ok() ? *m : MapaDestinos{};
    }
};

std::string id_de(const std::string& endereco) {
    const std::string prefixo = "velunor-aviso-desktop://aviso/";
    EXPECT_TRUE(endereco.starts_with(prefixo)) << endereco;
    return endereco.substr(prefixo.size());
}

}  // namespace

TEST(Ativacao, LinksDeReuniao) {
    struct Caso {
        std::string link;
        bool aceito;
    } casos[] = {
        {"https://zoom.us/j/1", true},
        {"https://empresa.zoom.us/j/1?pwd=abc", true},
        {"https://EMPRESA.Zoom.US/j/1", true},
        {"https://meet.google.com/abc-defg-hij", true},
        {"https://teams.microsoft.com/l/meetup-join/x", true},
        {"https://teams.live.com/meet/1", true},
        {"https://x.webex.com/meet/y#z", true},
        {"https://meet.google.com", true},
        {"https://sub.meet.google.com/x", false},  // only two hosts take subdomains
        {"https://zoom.us.exemplo.com/j/1", false},
        {"https://evilzoom.us/j/1", false},
        {"http://zoom.us/j/1", false},
        {"HTTPS://zoom.us/j/1", false},
        {"https://zoom.us:443/j/1", false},
        {"https://user@zoom.us/j/1", false},
        {"https://zoom.us/j/1 2", false},
        {"https://zoom.us/j/\"1", false},
        {"https://zoom.us/j/{1}", false},
        {"https://zoom.us/j/ç", false},
        {"https:///j/1", false},
        {"https://exemplo.com/zoom.us", false},
        {"https://zoom.us/" + std::string(2048 - 16, 'a'), true},
        {"https://zoom.us/" + std::string(2049 - 16, 'a'), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.link.substr(0, 60));
        EXPECT_EQ(reconhecer_link_de_reuniao(c.link), c.aceito);
    }
}

TEST(Ativacao, TextoDoAvisoSemCaracteresProibidos) {
    EXPECT_EQ(texto_de_aviso("A & <b> \"c\" 'd'"), "A & <b> \"c\" 'd'");
    EXPECT_EQ(texto_de_aviso("sino\x07 aqui\ttab"), "sino aqui\ttab");
    EXPECT_EQ(texto_de_aviso("ruim\xff\xfe"
                             "fim"),
              "ruimfim");
    EXPECT_EQ(texto_de_aviso("\xef\xbf\xbe\xef\xbf\xbf"
                             "ok \xf0\x9f\x93\x85"),
              "ok \xf0\x9f\x93\x85");
}

TEST(Ativacao, FormatoDoMapaDeDestinos) {
    MapaDestinos m{{"aa", {std::nullopt, 5}}, {"bb", {"https://zoom.us/j/1", 7}}};
    const std::string texto = nucleo::json_compacto(nucleo::Json(m));
    EXPECT_EQ(texto, R"({"aa":{"acao":"App","expira":5},"bb":{"acao":{"Reuniao":"https://zoom.us/j/1"},"expira":7}})");
    EXPECT_EQ(ler_destinos(texto), m);
    // Other members are ignored; a repeated, missing or unknown action spoils the whole text.
    EXPECT_EQ(ler_destinos(R"({"aa":{"expira":5,"acao":"App","x":1}})"), (MapaDestinos{{"aa", {std::nullopt, 5}}}));
    // A repeat below an entry is not the entry's own.
    EXPECT_EQ(ler_destinos(R"({"aa":{"expira":5,"acao":"App","x":{"acao":1,"acao":2}}})"),
              (MapaDestinos{{"aa", {std::nullopt, 5}}}));
    // Nested deeper than the foundation's reader goes: refused as a whole, even where the member is ignored.
    const std::string fundo =
        R"({"aa":{"acao":"App","expira":5,"x":)" + std::string(200, '[') + std::string(200, ']') + "}}";
    EXPECT_FALSE(ler_destinos(fundo).has_value());
    for (const char* ruim : {R"({"aa":{"acao":"App","acao":"App","expira":5}})", R"({"aa":{"acao":"App"}})",
                             R"({"aa":{"acao":"Outra","expira":5}})", R"({"aa":{"acao":"App","expira":-5}})",
                             R"({"aa":{"acao":{"Reuniao":1},"expira":5}})", "[]", "{"})
        EXPECT_FALSE(ler_destinos(ruim).has_value()) << ruim;
}

TEST(Ativacao, ArquivoSeladoGuardadoAbreERegravaOMesmoTexto) {
    // agenda-entrar.bin as an earlier version sealed it: nonce, then the box.
    const std::string chave = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF";
    const std::string selado(
        "\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x30\x31\x32\x33"
        "\x61\xe9\xb3\xc5\xec\x75\xfe\x7b\x12\xfa\xb3\xdb\xe4\x58\x15\x5f\x72\xc3\x3e\x4a\x89\x7f\xf4\x68"
        "\x57\x0e\x2e\x0c\x31\x84\x47\xa0\xd8\x51\xa6\x9f\x6a\x06\xc1\xe7\x9e\xe5\xfa\xb2\x78\x2c\xe2\xbc"
        "\xbd\x3a\xbe\x37\x9f\x5c\xda\x67\x4e\x9a\x8a\x06\x27\x7e\xdc\x59\xf5\x13\x41\xcb\x9d\xeb\x18\x9c"
        "\xac\x64\x73\x48\xac\x31\xdc\xe4\xdf\xfa\x6e\x19\x7d\x04\x13\xbe\xa3\xdb\x84\xda\x07\x14\x89\x29"
        "\xe4\x73\xdf\xb5\xcd\xea\x5c\x5b\x73\xde\x94\x3f\xa9\x20\x4d\xdd\x1e\xf0\x53\xed\x38\x34\x95\x1a"
        "\x54\xe3\x44\x6a\xbd\x41\x30\xfa\x85\xa8\xd8\x21\x42\xe0\x56\xc2\x59\x08\x7b\xeb\x79\x89\xfb\x7b"
        "\xd7\xb8\x6b\x9a\x3e\xf5\x07\x30",
        176);
    const std::string texto =
        R"({"5f0c":{"acao":"App","expira":1900000000000},)"
        R"("9e1d":{"acao":{"Reuniao":"https://meet.google.com/abc-defg-hij"},"expira":1900000000001}})";
    Bancada b;
    b.chaves->por(std::string(kChaveDestinosWidget), std::string(kChaveDestinosNome), chave);
    const auto arquivo = *b.pasta / "Trelvo" / "agenda-entrar.bin";
    teste::escrever_arquivo(arquivo, selado);
    EXPECT_EQ(b.mapa(), (MapaDestinos{{"5f0c", {std::nullopt, 1'900'000'000'000}},
                                      {"9e1d", {"https://meet.google.com/abc-defg-hij", 1'900'000'000'001}}}));
    // Written again with nothing new and nothing expired: a new nonce, the same text inside.
    ASSERT_TRUE(b.destinos->registrar({}, kAgora).ok());
    const std::string regravado = teste::ler_arquivo(arquivo);
    EXPECT_NE(regravado, selado);
    EXPECT_EQ(abrir_selado(*b.chaves, regravado), texto);
}

TEST(Ativacao, SeloRecusaBytesAlteradosEOutraChave) {
    plataforma::CofreFalso chaves;
    auto selado = selar(chaves, "segredo");
    ASSERT_TRUE(selado.ok()) << selado.erro();
    EXPECT_EQ(selado->find("segredo"), std::string::npos);
    EXPECT_EQ(abrir_selado(chaves, *selado), "segredo");
    std::string alterado = *selado;
    alterado.back() ^= 1;
    EXPECT_FALSE(abrir_selado(chaves, alterado).has_value());
    EXPECT_FALSE(abrir_selado(chaves, selado->substr(0, 10)).has_value());
    plataforma::CofreFalso outras;
    EXPECT_FALSE(abrir_selado(outras, *selado).has_value());
    // Without a key store nothing is sealed (no plain copy is ever written), and the refusal says
    // the store is missing rather than failing.
    plataforma::CofreIndisponivel sem;
    const auto recusa = selar(sem, "x");
    ASSERT_FALSE(recusa.ok());
    EXPECT_EQ(recusa.falha().tipo, nucleo::TipoDeErro::chaveiro);
}

TEST(Ativacao, AvisoComLinkDeReuniaoGanhaBotao) {
    Bancada b;
    ASSERT_TRUE(b.avisador
                    .mostrar_aviso("tag0123456789abc", "Reunião & <café>", "Começa às 10:00",
                                   std::make_pair(std::string("Entrar"), std::string("https://x.zoom.us/j/9")))
                    .ok());
    auto n = b.notificador->mostradas();
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].tag, "tag0123456789abc");
    EXPECT_EQ(n[0].titulo, "Reunião & <café>");
    ASSERT_TRUE(n[0].botao.has_value());
    EXPECT_EQ(n[0].botao->rotulo, "Entrar");
    const auto mapa = b.mapa();
    ASSERT_EQ(mapa.size(), 2u);
    EXPECT_EQ(mapa.at(id_de(n[0].endereco)), (Destino{std::nullopt, kAgora + kDia}));
    EXPECT_EQ(mapa.at(id_de(n[0].botao->endereco)), (Destino{"https://x.zoom.us/j/9", kAgora + kDia}));

    // The protocol's desktop entry starts this program with the address.
    const auto entrada = teste::ler_arquivo(*b.pasta / "aplicativos" / std::string(kEntradaDoProtocolo));
    EXPECT_NE(entrada.find("Exec=\"/opt/Trelvo \\\\\"x\\\\\"/trelvo\" --aviso-agenda %u\n"), std::string::npos)
        << entrada;
    EXPECT_NE(entrada.find("MimeType=x-scheme-handler/velunor-aviso-desktop;\n"), std::string::npos);
    // Named as the product is shown (a desktop lists the handler by it).
    EXPECT_NE(entrada.find("\nName=" + std::string(trelvo::nucleo::kNomeProduto) + "\n"), std::string::npos) << entrada;
}

TEST(Ativacao, LinkQueNaoEDeReuniaoDaAvisoSemBotao) {
    for (const char* link : {"http://zoom.us/j/1", "https://zoom.us/j/1 2", "https://zoom.us:8443/j/1"}) {
        SCOPED_TRACE(link);
        Bancada b;
        ASSERT_TRUE(
            b.avisador.mostrar_aviso("t", "T", "x", std::make_pair(std::string("Entrar"), std::string(link))).ok());
        auto n = b.notificador->mostradas();
        ASSERT_EQ(n.size(), 1u);
        EXPECT_FALSE(n[0].botao.has_value());
        EXPECT_EQ(b.mapa().size(), 1u);
    }
}

TEST(Ativacao, IdsValemUmDiaEOsVencidosSaemNoProximoAviso) {
    Bancada b;
    const auto reuniao = std::make_pair(std::string("Entrar"), std::string("https://zoom.us/j/1"));
    ASSERT_TRUE(b.avisador.mostrar_aviso("a", "A", "x", reuniao).ok());
    b.agora += 3'600'000;
    ASSERT_TRUE(b.avisador.mostrar_aviso("b", "B", "x", std::nullopt).ok());
    EXPECT_EQ(b.mapa().size(), 3u);
    b.agora = kAgora + kDia;  // the first toast's ids expire now
    ASSERT_TRUE(b.avisador.mostrar_aviso("c", "C", "x", std::nullopt).ok());
    const auto mapa = b.mapa();
    EXPECT_EQ(mapa.size(), 2u);
    std::set<std::string> ids;
    for (const auto& n : b.notificador->mostradas()) ids.insert(id_de(n.endereco));
    for (const auto& [id, d] : mapa) EXPECT_TRUE(ids.contains(id)) << id;
}

TEST(Ativacao, FalhasNaoMostramNadaPelaMetade) {
    {
        // The ids can't be sealed: no toast.
        Bancada b;
        b.chaves->erro_gravar = "o chaveiro do sistema não está disponível";
        auto s = b.avisador.mostrar_aviso("t", "T", "x", std::nullopt);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.erro(), "o chaveiro do sistema não está disponível");
        EXPECT_EQ(b.notificador->tentativas(), 0);
    }
    {
        // The server refuses: the error reaches the caller, which retries.
        Bancada b;
        b.notificador->falhar(1);
        EXPECT_FALSE(b.avisador.mostrar_aviso("t", "T", "x", std::nullopt).ok());
        EXPECT_TRUE(b.avisador.mostrar_aviso("t", "T", "x", std::nullopt).ok());
    }
    {
        // A damaged file is treated as empty and replaced.
        Bancada b;
        teste::escrever_arquivo(*b.pasta / "Trelvo" / "agenda-entrar.bin", "lixo que não foi selado");
        EXPECT_TRUE(b.mapa().empty());
        ASSERT_TRUE(b.avisador.mostrar_aviso("t", "T", "x", std::nullopt).ok());
        EXPECT_EQ(b.mapa().size(), 1u);
    }
    {
        // A file past the bound is not read; it is set aside before the new one is written.
        Bancada b;
        const auto arquivo = *b.pasta / "Trelvo" / "agenda-entrar.bin";
        const std::string grande(kMaiorArquivoDeDestinos + 1, 'x');
        teste::escrever_arquivo(arquivo, grande);
        EXPECT_FALSE(b.destinos->carregar().ok());
        ASSERT_TRUE(b.avisador.mostrar_aviso("t", "T", "x", std::nullopt).ok());
        EXPECT_EQ(b.mapa().size(), 1u);
        EXPECT_EQ(teste::ler_arquivo(*b.pasta / "Trelvo" / "agenda-entrar.bin.corrompido"), grande);
    }
    {
        // What can't be read nor moved (a folder) is never replaced: no toast.
        Bancada b;
        const auto arquivo = *b.pasta / "Trelvo" / "agenda-entrar.bin";
        std::filesystem::create_directories(arquivo / "dentro");
        const auto s = b.avisador.mostrar_aviso("t", "T", "x", std::nullopt);
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.erro().find("não pôde ser posto de lado"), std::string::npos) << s.erro();
        EXPECT_EQ(b.notificador->tentativas(), 0);
        EXPECT_TRUE(std::filesystem::is_directory(arquivo / "dentro"));
    }
}

TEST(Ativacao, AbrirReuniaoSoAbreLinksDeReuniao) {
    PastaTemporaria dados;
    ::setenv("LOCALAPPDATA", dados->c_str(), 1);
    std::vector<std::string> abertos;
    const auto abrir = [&](std::string_view l) -> nucleo::Status {
        abertos.emplace_back(l);
        return nucleo::Status::sucesso();
    };
    EXPECT_TRUE(entrar_na_reuniao("https://meet.google.com/abc", abrir).ok());
    auto r = entrar_na_reuniao("https://exemplo.com/reuniao", abrir);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.erro(), "link de reunião não reconhecido");
    EXPECT_EQ(abertos, std::vector<std::string>{"https://meet.google.com/abc"});
    const auto log = teste::ler_arquivo(*dados / "Trelvo" / "trelvo.log");
    EXPECT_NE(log.find("\"nivel\":\"aviso\",\"origem\":\"agenda\""), std::string::npos);
    EXPECT_NE(log.find("link de reunião recusado"), std::string::npos);
}
