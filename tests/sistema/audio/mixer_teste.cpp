// The per-application mixer over a fake sound server: names, grouping by
// process, order, icons, and the changes to every session of a process.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <thread>

#include "nucleo/pastas.hpp"
#include "sistema/audio/apoio.hpp"

namespace trelvo::sistema::teste {
namespace {

TEST(Mixer, NomeDoExecutavel) {
    const std::pair<const char*, const char*> casos[] = {
        {"C:\\Program Files\\Spotify\\spotify.exe", "Spotify"},
        {"C:\\Zoom\\ZOOM.EXE", "ZOOM"},
        {"C:\\x\\tool.Exe", "Tool.Exe"},
        {"C:\\x\\.exe", ""},
        {"/opt/app/élan.exe", "Élan"},
        {"/usr/bin/straße", "Straße"},
        {"/usr/lib/firefox-esr/firefox-esr", "Firefox-esr"},
        {"C:\\misto/pasta\\x/vlc", "Vlc"},
        {"ßpiel", "SSpiel"},
        {"exe", "Exe"},
        {"", ""},
    };
    for (const auto& [caminho, nome] : casos) EXPECT_EQ(nome_do_executavel(caminho), nome) << caminho;
}

struct MixerFalso : ::testing::Test {
    std::shared_ptr<SomFalso> s = servidor_comum();
    std::map<std::uint32_t, std::string> caminhos{{10, "/usr/bin/zoom"},
                                                  {20, "/opt/google/Chrome"},
                                                  {30, "C:\\Apps\\edge.exe"},
                                                  {40, ""},
                                                  {60, "/usr/bin/ésquilo"}};
    std::map<std::string, int> icones_feitos;
    std::mutex m;

    FontesDoMixer fontes(bool com_icones = true) {
        FontesDoMixer f;
        f.caminho_do_processo = [this](std::uint32_t pid) {
            auto it = caminhos.find(pid);
            return it == caminhos.end() ? std::string() : it->second;
        };
        if (com_icones)
            f.icone_do_arquivo = [this](const std::string& c) -> std::optional<std::string> {
                std::lock_guard lk(m);
                ++icones_feitos[c];
                if (c == "/opt/google/Chrome") return "data:image/png;base64,QUJD";
                return std::nullopt;
            };
        return f;
    }

    void SetUp() override {
        SessaoLida sistema = sessao(3, 0, 1.0);
        sistema.sons_do_sistema = true;
        SessaoLida sem_leitura = sessao(9, 60);
        sem_leitura.escalar.reset();
        sem_leitura.mudo.reset();
        s->estado.sessoes = {
            {"alto", sessao(1, 10, 0.5)},
            {"alto", sessao(2, 20, 0.8, true)},
            {"alto", sistema},
            {"alto", sessao(4, 30, 0.25)},
            {"alto", sessao(5, 20, 0.1)},
            {"alto", sessao(6, 40)},
            {"alto", sessao(7, 0)},
            {"fone", sessao(8, 50)},
            {"alto", sem_leitura},
        };
    }
};

TEST_F(MixerFalso, UmaLinhaPorProcessoEmOrdemDeNome) {
    SomDoSistema som(s, fontes());
    EXPECT_EQ(texto(som.mixer()),
              R"([{"pid":0,"nome":"","icone":null,"nivel":100,"mudo":false},)"
              R"({"pid":20,"nome":"Chrome","icone":"data:image/png;base64,QUJD","nivel":80,"mudo":true},)"
              R"({"pid":30,"nome":"Edge","icone":null,"nivel":25,"mudo":false},)"
              R"({"pid":10,"nome":"Zoom","icone":null,"nivel":50,"mudo":false},)"
              R"({"pid":60,"nome":"Ésquilo","icone":null,"nivel":100,"mudo":false}])");
    // Each program's icon is made once; an absence is remembered too.
    ASSERT_TRUE(som.mixer());
    EXPECT_EQ(
        icones_feitos,
        (std::map<std::string, int>{
            {"/opt/google/Chrome", 1}, {"/usr/bin/zoom", 1}, {"C:\\Apps\\edge.exe", 1}, {"/usr/bin/ésquilo", 1}}));
    EXPECT_EQ(som.mixer_de_som().icones_guardados(), 4u);
}

TEST_F(MixerFalso, SemIconesQuandoNaoHaQuemOsFaca) {
    SomDoSistema som(s, fontes(false));
    auto r = som.mixer();
    ASSERT_TRUE(r) << r.erro();
    for (const auto& e : *r) EXPECT_TRUE(e["icone"].is_null()) << e.dump();
}

TEST_F(MixerFalso, NomesComMaiusculasEMinusculasOrdenamSemDiferenca) {
    caminhos = {{1, "/bin/zoom"}, {2, "/bin/Chrome"}, {3, "/bin/edge"}, {4, "/bin/Edge"}};
    s->estado.sessoes = {
        {"alto", sessao(1, 1)}, {"alto", sessao(2, 2)}, {"alto", sessao(3, 3)}, {"alto", sessao(4, 4)}};
    auto r = SomDoSistema(s, fontes(false)).mixer();
    ASSERT_TRUE(r) << r.erro();
    std::vector<std::uint32_t> pids;
    for (const auto& e : *r) pids.push_back(e["pid"]);
    // Chrome, edge, Edge (equal names keep the server's order), zoom.
    EXPECT_EQ(pids, (std::vector<std::uint32_t>{2, 3, 4, 1}));
}

TEST_F(MixerFalso, MudancasDeUmProcesso) {
    struct Caso {
        const char* nome;
        std::uint32_t pid;
        std::optional<std::uint8_t> nivel;
        std::optional<bool> mudo;
        std::function<void(SomFalso&)> preparar;
        std::vector<std::string> mudancas;
        std::string chrome;  // the Chrome line of the reply, or the error
    };
    const auto nada = [](SomFalso&) {};
    const Caso casos[] = {
        {"nível nas duas sessões, o mudo fica",
         20,
         40,
         {},
         nada,
         {"definir_volume_da_sessao 2 0.40", "definir_volume_da_sessao 5 0.40"},
         R"({"pid":20,"nome":"Chrome","icone":null,"nivel":40,"mudo":true})"},
        {"nível e mudo falso",
         20,
         40,
         false,
         nada,
         {"definir_volume_da_sessao 2 0.40", "definir_mudo_da_sessao 2 false", "definir_volume_da_sessao 5 0.40",
          "definir_mudo_da_sessao 5 false"},
         R"({"pid":20,"nome":"Chrome","icone":null,"nivel":40,"mudo":false})"},
        {"só o mudo",
         20,
         {},
         false,
         nada,
         {"definir_mudo_da_sessao 2 false", "definir_mudo_da_sessao 5 false"},
         R"({"pid":20,"nome":"Chrome","icone":null,"nivel":80,"mudo":false})"},
        {"250 vale 100",
         20,
         250,
         {},
         nada,
         {"definir_volume_da_sessao 2 1.00", "definir_volume_da_sessao 5 1.00"},
         R"({"pid":20,"nome":"Chrome","icone":null,"nivel":100,"mudo":true})"},
        {"sons do sistema",
         0,
         10,
         {},
         nada,
         {"definir_volume_da_sessao 3 0.10"},
         R"({"pid":20,"nome":"Chrome","icone":null,"nivel":80,"mudo":true})"},
        {"processo que não toca",
         99,
         10,
         true,
         nada,
         {},
         R"({"pid":20,"nome":"Chrome","icone":null,"nivel":80,"mudo":true})"},
        {"sem nível nem mudo",
         20,
         {},
         {},
         nada,
         {},
         R"({"pid":20,"nome":"Chrome","icone":null,"nivel":80,"mudo":true})"},
        {"a primeira falha encerra",
         20,
         40,
         true,
         [](SomFalso& s) { s.falhas["definir_volume_da_sessao"] = "Acesso negado"; },
         {"definir_volume_da_sessao 2 0.40"},
         "erro: Acesso negado"},
        {"uma sessão que acabou no meio é deixada de lado",
         20,
         40,
         true,
         [](SomFalso& s) {
             s.antes = [](const std::string& op, SomFalso::Estado& e) {
                 if (op == "definir_volume_da_sessao" && e.sessoes[1].lida.indice == 2)
                     e.sessoes.erase(e.sessoes.begin() + 1);
             };
         },
         {"definir_volume_da_sessao 2 0.40", "definir_volume_da_sessao 5 0.40", "definir_mudo_da_sessao 5 true"},
         R"({"pid":20,"nome":"Chrome","icone":null,"nivel":40,"mudo":true})"},
    };
    for (const auto& c : casos) {
        s = servidor_comum();
        SetUp();
        c.preparar(*s);
        auto r = SomDoSistema(s, fontes(false)).mixer_definir(c.pid, c.nivel, c.mudo);
        EXPECT_EQ(s->mudancas_feitas(), c.mudancas) << c.nome;
        if (!r) {
            EXPECT_EQ("erro: " + r.erro(), c.chrome) << c.nome;
            continue;
        }
        std::string chrome;
        for (const auto& e : *r)
            if (e["pid"] == 20) chrome = e.dump();
        EXPECT_EQ(chrome, c.chrome) << c.nome;
    }
}

TEST_F(MixerFalso, SemSaidaPadraoOuSemServidor) {
    struct Caso {
        const char* nome;
        std::function<void(SomFalso&)> preparar;
        std::string esperado;
    };
    const Caso casos[] = {
        {"sem saída padrão", [](SomFalso& s) { s.estado.saida_padrao.reset(); },
         "erro (ausente): Nenhuma saída de som"},
        {"a saída padrão some no meio",
         [](SomFalso& s) {
             s.antes = [](const std::string& op, SomFalso::Estado& e) {
                 if (op == "sessoes") e.saidas.erase(e.saidas.begin());
             };
         },
         "erro (ausente): Nenhuma saída de som"},
        {"as sessões não se leem", [](SomFalso& s) { s.falhas["sessoes"] = "Erro de protocolo"; },
         "erro: Erro de protocolo"},
        {"ninguém tocando", [](SomFalso& s) { s.estado.sessoes.clear(); }, "[]"},
        {"sem servidor",
         [](SomFalso& s) {
             s.erro_ao_conectar = nucleo::erro("servidor de som indisponível", nucleo::TipoDeErro::indisponivel);
         },
         "erro (indisponivel): servidor de som indisponível"},
    };
    for (const auto& c : casos) {
        s = servidor_comum();
        SetUp();
        c.preparar(*s);
        SomDoSistema som(s, fontes());
        EXPECT_EQ(texto(som.mixer()), c.esperado) << c.nome;
        EXPECT_EQ(texto(som.mixer_definir(10, 5, {})), c.esperado) << c.nome;
        EXPECT_TRUE(s->mudancas_feitas().empty()) << c.nome;
    }
}

// The cache of icons is not held while an icon is made: a listing whose
// program's icon is slow to make holds no other listing back.
TEST_F(MixerFalso, UmIconeLentoNaoSeguraOutraLista) {
    std::promise<void> entrou, soltar;
    auto solto = soltar.get_future().share();
    FontesDoMixer f;
    f.caminho_do_processo = [](std::uint32_t pid) { return pid == 1 ? std::string("/bin/lento") : "/bin/rapido"; };
    f.icone_do_arquivo = [&, solto](const std::string& c) -> std::optional<std::string> {
        if (c == "/bin/lento") {
            entrou.set_value();
            solto.wait();
        }
        return std::nullopt;
    };
    auto lenta = servidor_comum();
    lenta->estado.sessoes = {{"alto", sessao(1, 1)}};
    auto rapida = servidor_comum();
    rapida->estado.sessoes = {{"alto", sessao(2, 2)}};
    MixerDeSom mixer(f);
    auto primeira = std::async(std::launch::async, [&] {
        auto c = lenta->conectar();
        return mixer.ler_mixer(**c).ok();
    });
    entrou.get_future().wait();
    auto c = rapida->conectar();
    auto r = mixer.ler_mixer(**c);
    ASSERT_TRUE(r) << r.erro();
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ((*r)[0].nome, "Rapido");
    soltar.set_value();
    EXPECT_TRUE(primeira.get());
}

TEST(MixerLog, ServidorAusenteSeDizUmaVez) {
    auto s = std::make_shared<SomFalso>();
    s->erro_ao_conectar =
        nucleo::erro("servidor de som indisponível: teste de registro", nucleo::TipoDeErro::indisponivel);
    SomDoSistema som(s, FontesDoMixer{});
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(som.mixer());
        EXPECT_FALSE(som.volume(false));
    }
    std::ifstream in(*nucleo::pasta_de_dados() / "trelvo.log");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string log = ss.str();
    std::size_t n = 0;
    for (auto p = log.find("servidor de som indisponível"); p != std::string::npos;
         p = log.find("servidor de som indisponível", p + 1))
        ++n;
    EXPECT_EQ(n, 1u) << log;
}

}  // namespace
}  // namespace trelvo::sistema::teste
