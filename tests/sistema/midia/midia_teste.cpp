// What plays now and the media commands over fake players: which session is
// shown, the reply's fields, the cover and its cache, the commands and the
// media-key fallback.
#include <gtest/gtest.h>

#include <fstream>
#include <future>

#include "ferramentas/apoio.hpp"
#include "nucleo/codificacao.hpp"
#include "nucleo/despacho/resposta_gravada.hpp"
#include "nucleo/pastas.hpp"
#include "plataforma/falsos/midia_falsa.hpp"
#include "sistema/midia/comandos.hpp"

namespace trelvo::sistema::teste {
namespace {

using namespace plataforma;

std::shared_ptr<ReprodutorFalso> reprodutor(std::string titulo, Reproducao r, std::string id = "Spotify.exe") {
    auto p = std::make_shared<ReprodutorFalso>();
    p->id = std::move(id);
    p->reproducao = r;
    p->propriedades = PropriedadesDeMidia{std::move(titulo), "Artista", "Álbum"};
    p->controles = ControlesDeMidia{true, false};
    return p;
}

struct Midia : ::testing::Test {
    std::shared_ptr<GerenteDeMidiaFalso> gerente = std::make_shared<GerenteDeMidiaFalso>();
    std::shared_ptr<TeclasDeMidiaFalsas> teclas = std::make_shared<TeclasDeMidiaFalsas>();
    MidiaDoSistema midia{gerente, teclas};

    std::string titulo() {
        auto m = midia.ler_midia_agora();
        return m ? m->titulo : "(nada)";
    }
};

TEST(NomeDoApp, DaIdentidadeDoAplicativo) {
    const std::pair<const char*, const char*> casos[] = {
        {"Spotify.exe", "Spotify"},
        {"C:\\Program Files\\VideoLAN\\VLC\\vlc.exe", "VLC"},
        {"MSEdge", "Edge"},
        {"Microsoft.ZuneMusic_8wekyb3d8bbwe!Microsoft.ZuneMusic", "Media Player"},
        {"Microsoft.ZuneVideo_8wekyb3d8bbwe!Microsoft.ZuneVideo", "Filmes e TV"},
        {"Zoom.exe", "Zoom"},
        {"winamp.EXE", "Winamp"},
        {"player.Exe", "Exe"},
        {"Chrome", "Chrome"},
        {"firefox", "Firefox"},
        {"google-chrome", "Chrome"},
        {"microsoft-edge", "Edge"},
        {"firefox-esr", "Firefox"},
        {"org.gnome.Rhythmbox3", "Rhythmbox3"},
        {"/usr/share/applications/élisa", "Élisa"},
        {"ßtream", "SStream"},
        {"app.", ""},
        {"", ""},
    };
    for (const auto& [id, nome] : casos) EXPECT_EQ(nome_do_app(id), nome) << id;
}

TEST_F(Midia, QualSessaoAparece) {
    struct Caso {
        const char* nome;
        std::vector<std::shared_ptr<ReprodutorFalso>> lista;
        std::shared_ptr<ReprodutorFalso> atual;
        std::string esperado;
    };
    const auto pausado = reprodutor("Pausado", Reproducao::Pausada);
    const auto tocando = reprodutor("Tocando", Reproducao::Tocando);
    const auto outro_pausado = reprodutor("Outro", Reproducao::Pausada);
    const auto sem_titulo = reprodutor("", Reproducao::Pausada);
    auto tocando_sem_titulo = reprodutor("", Reproducao::Tocando);
    auto so_espacos = reprodutor("  \t", Reproducao::Tocando);
    auto mudo = ReprodutorFalso::sem_resposta("o reprodutor de mídia não respondeu");
    const Caso casos[] = {
        {"o que toca vence o atual", {pausado, tocando}, pausado, "Tocando"},
        {"dois pausados: o atual", {pausado, outro_pausado}, outro_pausado, "Outro"},
        {"dois pausados sem atual: o primeiro com título", {sem_titulo, outro_pausado, pausado}, nullptr, "Outro"},
        {"o atual sem título não conta", {pausado}, sem_titulo, "Pausado"},
        {"tocando sem título vence e não mostra nada", {pausado, tocando_sem_titulo}, nullptr, "(nada)"},
        {"título só de espaços", {so_espacos}, nullptr, "(nada)"},
        {"nenhuma sessão", {}, nullptr, "(nada)"},
        {"um reprodutor que não responde fica de fora", {mudo, pausado}, nullptr, "Pausado"},
        {"só um reprodutor que não responde", {mudo}, nullptr, "(nada)"},
    };
    for (const auto& c : casos) {
        gerente->reprodutores = c.lista;
        gerente->atual = c.atual;
        EXPECT_EQ(titulo(), c.esperado) << c.nome;
    }
}

TEST_F(Midia, CamposDaResposta) {
    auto p = reprodutor("Faixa", Reproducao::Tocando, "C:\\Apps\\vlc.exe");
    p->linha = LinhaDoTempo{200.5, 250.0};
    gerente->reprodutores = {p};
    EXPECT_EQ(nucleo::json_ou_nulo(midia.ler_midia_agora()).dump(),
              R"({"titulo":"Faixa","artista":"Artista","album":"Álbum","app":"VLC","tocando":true,"capa":null,)"
              R"("posicao":200.5,"duracao":200.5,"podeVoltar":true,"podeAvancar":false})");

    struct Caso {
        const char* nome;
        std::function<void(ReprodutorFalso&)> mudar;
        std::string esperado;  // posicao, duracao, tocando, podeVoltar, app, artista
    };
    const Caso casos[] = {
        {"transmissão ao vivo",
         [](ReprodutorFalso& r) {
             r.linha = LinhaDoTempo{0.0, 12.0};
         },
         "null null true true VLC Artista"},
        {"posição antes do início",
         [](ReprodutorFalso& r) {
             r.linha = LinhaDoTempo{180.0, -3.0};
         },
         "0.0 180.0 true true VLC Artista"},
        {"sem linha do tempo", [](ReprodutorFalso& r) { r.linha.reset(); }, "null null true true VLC Artista"},
        {"posição ilegível",
         [](ReprodutorFalso& r) {
             r.linha = LinhaDoTempo{60.0, std::nullopt};
         },
         "0.0 60.0 true true VLC Artista"},
        {"estado e controles ilegíveis",
         [](ReprodutorFalso& r) {
             r.reproducao.reset();
             r.controles.reset();
             r.linha.reset();
         },
         "null null false false VLC Artista"},
        {"artista e identidade ilegíveis",
         [](ReprodutorFalso& r) {
             r.propriedades->artista.reset();
             r.id.reset();
             r.linha.reset();
         },
         "null null true true  "},
    };
    for (const auto& c : casos) {
        auto r = reprodutor("Faixa", Reproducao::Tocando, "C:\\Apps\\vlc.exe");
        c.mudar(*r);
        gerente->reprodutores = {r};
        gerente->atual = r;
        const nucleo::Json j = nucleo::json_ou_nulo(midia.ler_midia_agora());
        ASSERT_TRUE(j.is_object()) << c.nome;
        const std::string visto = j["posicao"].dump() + " " + j["duracao"].dump() + " " + j["tocando"].dump() + " " +
                                  j["podeVoltar"].dump() + " " + j["app"].get<std::string>() + " " +
                                  j["artista"].get<std::string>();
        EXPECT_EQ(visto, c.esperado) << c.nome;
    }
}

TEST_F(Midia, Capa) {
    struct Caso {
        const char* nome;
        std::optional<CapaLida> capa;
        std::optional<std::string> esperado;
    };
    const std::string no_limite(kLimiteDaCapa, 'x');
    const Caso casos[] = {
        {"png", CapaLida{"image/png", "\x89PNG"}, "data:image/png;base64,iVBORw=="},
        {"jpeg", CapaLida{"image/jpeg", "abc"}, "data:image/jpeg;base64,YWJj"},
        {"tipo que não é de imagem", CapaLida{"application/octet-stream", "abc"}, "data:image/png;base64,YWJj"},
        {"tipo ilegível", CapaLida{"", "abc"}, "data:image/png;base64,YWJj"},
        {"vazia", CapaLida{"image/png", ""}, std::nullopt},
        {"exatamente 2 MiB", CapaLida{"image/png", no_limite}, "data:image/png;base64," + nucleo::base64(no_limite)},
        {"2 MiB e um byte", CapaLida{"image/png", no_limite + "x"}, std::nullopt},
        {"sem capa", std::nullopt, std::nullopt},
    };
    int n = 0;
    for (const auto& c : casos) {
        auto r = reprodutor("Faixa " + std::to_string(++n), Reproducao::Tocando);
        r->capa = c.capa;
        gerente->reprodutores = {r};
        auto m = midia.ler_midia_agora();
        ASSERT_TRUE(m) << c.nome;
        EXPECT_EQ(m->capa, c.esperado) << c.nome;
    }
}

TEST_F(Midia, CacheDaCapa) {
    auto r = reprodutor("Faixa", Reproducao::Tocando);
    r->capa = CapaLida{"image/png", "abc"};
    gerente->reprodutores = {r};
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(midia.ler_midia_agora()->capa);
    EXPECT_EQ(r->leituras_de_capa, 1);
    // Only the album changes: the key differs, the cover is read again.
    r->propriedades->album = "Outro álbum";
    EXPECT_TRUE(midia.ler_midia_agora()->capa);
    EXPECT_EQ(r->leituras_de_capa, 2);
    // A cover that failed is tried again on the next call.
    r->propriedades->titulo = "Outra";
    r->capa.reset();
    EXPECT_FALSE(midia.ler_midia_agora()->capa);
    EXPECT_FALSE(midia.ler_midia_agora()->capa);
    EXPECT_EQ(r->leituras_de_capa, 4);
    r->capa = CapaLida{"image/png", "abc"};
    EXPECT_TRUE(midia.ler_midia_agora()->capa);
    EXPECT_TRUE(midia.ler_midia_agora()->capa);
    EXPECT_EQ(r->leituras_de_capa, 5);
}

// A slow cover read holds no lock: another track is answered meanwhile, and
// the same cover is not read twice at once.
TEST_F(Midia, CapaLentaNaoPrendeAsOutrasChamadas) {
    std::promise<void> entrou, soltar;
    auto solto = soltar.get_future().share();
    auto lento = reprodutor("Lenta", Reproducao::Tocando);
    lento->capa = CapaLida{"image/png", "abc"};
    lento->ao_ler_capa = [&entrou, solto] {
        entrou.set_value();
        solto.wait();
    };
    auto rapido = reprodutor("Rápida", Reproducao::Tocando);
    rapido->capa = CapaLida{"image/png", "xyz"};

    gerente->reprodutores = {lento};
    auto primeira = std::async(std::launch::async, [&] { return midia.ler_midia_agora(); });
    entrou.get_future().wait();

    auto mesma = midia.ler_midia_agora();
    ASSERT_TRUE(mesma);
    EXPECT_EQ(mesma->titulo, "Lenta");
    EXPECT_FALSE(mesma->capa);  // being read by the first call
    EXPECT_EQ(lento->leituras_de_capa, 1);

    gerente->reprodutores = {rapido};
    auto outra = midia.ler_midia_agora();
    ASSERT_TRUE(outra);
    EXPECT_EQ(outra->capa, "data:image/png;base64,eHl6");

    soltar.set_value();
    auto m = primeira.get();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->capa, "data:image/png;base64,YWJj");
}

TEST_F(Midia, Comandos) {
    struct Caso {
        const char* nome;
        std::string acao;
        bool com_sessao;
        nucleo::Status resposta;
        std::string esperado;
        std::vector<AcaoDeMidia> na_sessao, teclas_apertadas;
    };
    const Caso casos[] = {
        {"alternar com sessão", "alternar", true, nucleo::Status::sucesso(), "null", {AcaoDeMidia::Alternar}, {}},
        {"próxima com sessão", "proxima", true, nucleo::Status::sucesso(), "null", {AcaoDeMidia::Proxima}, {}},
        {"anterior com sessão", "anterior", true, nucleo::Status::sucesso(), "null", {AcaoDeMidia::Anterior}, {}},
        {"a sessão recusa",
         "proxima",
         true,
         nucleo::Erro{"Operação não permitida"},
         "erro: Operação não permitida",
         {AcaoDeMidia::Proxima},
         {}},
        {"sem sessão: tecla de mídia",
         "alternar",
         false,
         nucleo::Status::sucesso(),
         "null",
         {},
         {AcaoDeMidia::Alternar}},
        {"sem sessão: próxima", "proxima", false, nucleo::Status::sucesso(), "null", {}, {AcaoDeMidia::Proxima}},
        {"palavra desconhecida", "pausar", true, nucleo::Status::sucesso(), "erro: comando desconhecido", {}, {}},
        {"palavra desconhecida sem sessão",
         "Alternar",
         false,
         nucleo::Status::sucesso(),
         "erro: comando desconhecido",
         {},
         {}},
    };
    for (const auto& c : casos) {
        auto gerente = std::make_shared<GerenteDeMidiaFalso>();
        auto teclas = std::make_shared<TeclasDeMidiaFalsas>();
        auto r = reprodutor("Faixa", Reproducao::Pausada);
        r->resposta = c.resposta;
        if (c.com_sessao) gerente->reprodutores = {r};
        MidiaDoSistema m(gerente, teclas);
        auto s = m.enviar_comando_de_midia(c.acao);
        EXPECT_EQ(s ? std::string("null") : "erro: " + s.erro(), c.esperado) << c.nome;
        EXPECT_EQ(r->comandos(), c.na_sessao) << c.nome;
        EXPECT_EQ(teclas->pressionadas(), c.teclas_apertadas) << c.nome;
    }
}

// A key pressed with no player on the bus: one warning, however many presses.
TEST_F(Midia, SemPlayerAvisaUmaVez) {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(midia.enviar_comando_de_midia("alternar"));
    EXPECT_EQ(teclas->pressionadas().size(), 3u);
    std::ifstream f(*nucleo::pasta_de_dados() / "trelvo.log");
    const std::string log{std::istreambuf_iterator<char>(f), {}};
    std::size_t n = 0;
    for (const auto& l : ::teste::linhas(log))
        if (l.find("nenhum player de mídia aberto") != std::string::npos) {
            ++n;
            EXPECT_NE(l.find("\"aviso\""), std::string::npos) << l;
        }
    EXPECT_EQ(n, 1u);
}

TEST_F(Midia, GerenteIndisponivelCaiNaTecla) {
    gerente->erro = "sem barramento de sessão";
    EXPECT_FALSE(midia.ler_midia_agora());
    EXPECT_TRUE(midia.enviar_comando_de_midia("anterior"));
    EXPECT_EQ(teclas->pressionadas(), std::vector<AcaoDeMidia>{AcaoDeMidia::Anterior});
    // No key to press: the reply is still null; the absence goes to the log.
    teclas->resposta = nucleo::Erro{"teclas de mídia indisponíveis: sem tela X"};
    EXPECT_TRUE(midia.enviar_comando_de_midia("alternar"));
}

TEST(ComandosDeMidia, PelaTabelaDoDespacho) {
    auto gerente = std::make_shared<GerenteDeMidiaFalso>();
    auto teclas = std::make_shared<TeclasDeMidiaFalsas>();
    auto r = reprodutor("Faixa", Reproducao::Tocando);
    gerente->reprodutores = {r};
    nucleo::PoolBloqueante pool{nucleo::PoolBloqueante::Opcoes{1, 4, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d{pool};
    instalar_comandos_midia(d, std::make_shared<MidiaDoSistema>(gerente, teclas));
    const auto chamar = [&](const std::string& nome, nucleo::Json args) {
        auto resp = std::make_shared<nucleo::teste::RespostaGravada>();
        nucleo::atender_chamada(d, nucleo::ChamadaDespacho{nome, std::move(args), std::nullopt, resp});
        EXPECT_TRUE(resp->esperar());
        auto i = resp->unico();
        return i.tipo == "ok" ? i.valor.dump() : i.tipo + ": " + i.valor.get<std::string>();
    };
    EXPECT_EQ(chamar("midia_agora", nucleo::Json::object()),
              R"({"titulo":"Faixa","artista":"Artista","album":"Álbum","app":"Spotify","tocando":true,"capa":null,)"
              R"("posicao":null,"duracao":null,"podeVoltar":true,"podeAvancar":false})");
    EXPECT_EQ(chamar("midia_comando", {{"acao", "alternar"}}), "null");
    EXPECT_EQ(chamar("midia_comando", {{"acao", "pausar"}}), "erro: comando desconhecido");
    EXPECT_TRUE(chamar("midia_comando", nucleo::Json::object()).starts_with("erro: invalid args `acao`"));
    EXPECT_EQ(r->comandos(), std::vector<AcaoDeMidia>{AcaoDeMidia::Alternar});
    // A reading that throws answers null, never an error.
    r->ao_ler_capa = [] { throw std::runtime_error("falha no meio"); };
    r->propriedades->titulo = "Outra";
    EXPECT_EQ(chamar("midia_agora", nucleo::Json::object()), "null");
    r->ao_ler_capa = nullptr;
    EXPECT_EQ(chamar("midia_agora", nucleo::Json::object()).find("Outra") != std::string::npos, true);
}

}  // namespace
}  // namespace trelvo::sistema::teste
