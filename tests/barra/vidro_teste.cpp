// The glass: the frame format and its exchange, the overlap tracking's
// wake-ups, the worker's schedule over a simulated clock and one capture.
#include <gtest/gtest.h>

#include <deque>

#include "barra/vidro.hpp"
#include "nucleo/despacho/resposta_gravada.hpp"

namespace trelvo::barra::teste {
namespace {

using namespace std::chrono_literals;

std::uint64_t ler_le(const std::vector<std::uint8_t>& b, std::size_t pos, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint64_t{b[pos + i]} << (8 * i);
    return v;
}

TEST(QuadroDoVidro, formato_e_versoes) {
    EstadoVidro e;
    EXPECT_TRUE(vidro_quadro(e, 0).empty()) << "no frame yet";
    EXPECT_EQ(tamanho_do_quadro({0, 1026, 1920, 1080}), (TamanhoDoQuadro{960, 27}));
    EXPECT_EQ(tamanho_do_quadro({5, 0, 6, 1}), (TamanhoDoQuadro{1, 1}));

    std::vector<std::uint8_t> px(960 * 27 * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_FALSE(publicar_quadro(e, px, 960, 27)) << "the tracking is off";
    e.rastreio_ligado = true;
    ASSERT_TRUE(publicar_quadro(e, px, 960, 27));
    auto r = vidro_quadro(e, 0);
    ASSERT_EQ(r.size(), 16u + 103680u);
    EXPECT_EQ(ler_le(r, 0, 8), 1u);
    EXPECT_EQ(ler_le(r, 8, 4), 960u);
    EXPECT_EQ(ler_le(r, 12, 4), 27u);
    EXPECT_TRUE(std::equal(px.begin(), px.end(), r.begin() + 16));
    EXPECT_TRUE(vidro_quadro(e, 1).empty()) << "the current version gets nothing";

    // The same picture is not published again; one changed byte anywhere is.
    EXPECT_FALSE(publicar_quadro(e, px, 960, 27));
    for (std::size_t pos : {std::size_t{1}, std::size_t{17}, px.size() - 1}) {
        px[pos] ^= 0x5a;
        EXPECT_TRUE(publicar_quadro(e, px, 960, 27)) << "byte " << pos;
    }
    EXPECT_EQ(e.versao.load(), 4u);
    EXPECT_EQ(ler_le(vidro_quadro(e, 2), 0, 8), 4u);
    // The same bytes at another size are another picture.
    EXPECT_TRUE(publicar_quadro(e, px, 27, 960));

    descartar_quadro(e);
    EXPECT_TRUE(vidro_quadro(e, 0).empty());
    EXPECT_EQ(e.versao.load(), 5u) << "the version is never reset";
}

// Windows as the tests lay them out; `perguntas` counts every question, each
// of which is a request to the window system.
struct JanelasFalsas : plataforma::ConsultaDeJanelas {
    struct J {
        std::optional<plataforma::Retangulo> r;
        bool encoberta = false;
        bool raiz = true;
    };
    std::map<nucleo::IdJanela, J> js;
    int perguntas = 0;
    std::optional<plataforma::Retangulo> retangulo(nucleo::IdJanela j) override {
        ++perguntas;
        auto it = js.find(j);
        return it == js.end() ? std::nullopt : it->second.r;
    }
    bool encoberta(nucleo::IdJanela j) override {
        ++perguntas;
        return js.count(j) && js[j].encoberta;
    }
    bool de_nivel_superior(nucleo::IdJanela j) override {
        ++perguntas;
        return !js.count(j) || js[j].raiz;
    }
    std::vector<nucleo::IdJanela> janelas_de_nivel_superior() override {
        ++perguntas;
        std::vector<nucleo::IdJanela> v;
        for (auto& [id, _] : js) v.push_back(id);
        return v;
    }
};

TEST(JanelasSobreBarra, acordares) {
    constexpr nucleo::IdJanela kBarra = 1;
    JanelasFalsas jf;
    jf.js[kBarra] = {plataforma::Retangulo{0, 0, 1920, 54}};
    jf.js[10] = {plataforma::Retangulo{100, 30, 500, 400}};   // over the bar at start
    jf.js[11] = {plataforma::Retangulo{100, 300, 500, 600}};  // below it
    EstadoVidro e;
    int acordares = 0;
    JanelasSobreBarra t(jf, e, [&] { ++acordares; });
    t.definir_barra(kBarra);

    struct Caso {
        const char* o_que;
        std::function<void()> fazer;
        int acordares;
        std::size_t sobrepostas;
    };
    const auto mover = [&](nucleo::IdJanela j, plataforma::Retangulo r) {
        jf.js[j].r = r;
        t.evento_de_janela(plataforma::EventoJanela::movida, j);
    };
    const std::vector<Caso> casos = {
        // Switching on offers a wake-up for the new map and one for the switch; the channel keeps one.
        {"switched on: the map and a wake-up", [&] { t.acompanhar_janelas(true); }, 2, 1},
        {"switched on again: nothing", [&] { t.acompanhar_janelas(true); }, 0, 1},
        {"a window moves onto the bar",
         [&] {
             mover(11, {100, 40, 500, 340});
         },
         1, 2},
        {"it moves across the bar",
         [&] {
             mover(11, {300, 20, 700, 320});
         },
         1, 2},
        {"an unchanged rectangle",
         [&] {
             mover(11, {300, 20, 700, 320});
         },
         0, 2},
        {"it leaves the bar",
         [&] {
             mover(11, {300, 60, 700, 360});
         },
         1, 1},
        {"moving below the bar",
         [&] {
             mover(11, {300, 80, 700, 380});
         },
         0, 1},
        {"touching the edge is no overlap",
         [&] {
             mover(11, {300, 54, 700, 380});
         },
         0, 1},
        {"a child window is ignored",
         [&] {
             jf.js[12] = {plataforma::Retangulo{0, 0, 50, 50}, false, false};
             t.evento_de_janela(plataforma::EventoJanela::mostrada, 12);
         },
         0, 1},
        {"the bar's own events are ignored", [&] { t.evento_de_janela(plataforma::EventoJanela::movida, kBarra); }, 0,
         1},
        {"a cloaked window leaves",
         [&] {
             jf.js[10].encoberta = true;
             t.evento_de_janela(plataforma::EventoJanela::encoberta, 10);
         },
         1, 0},
        {"it stays out while cloaked", [&] { t.evento_de_janela(plataforma::EventoJanela::movida, 10); }, 0, 0},
        {"uncloaked, it is back",
         [&] {
             jf.js[10].encoberta = false;
             t.evento_de_janela(plataforma::EventoJanela::descoberta, 10);
         },
         1, 1},
        {"the foreground changes", [&] { t.evento_de_janela(plataforma::EventoJanela::em_frente, 99); }, 1, 1},
        {"a window not over the bar is destroyed", [&] { t.evento_de_janela(plataforma::EventoJanela::destruida, 11); },
         0, 1},
        {"the bar keeps its rectangle", [&] { t.remapear_janelas_sobre_barra(kBarra); }, 0, 1},
        {"the bar moves to the bottom",
         [&] {
             jf.js[kBarra].r = plataforma::Retangulo{0, 1026, 1920, 1080};
             t.remapear_janelas_sobre_barra(kBarra);
         },
         1, 0},
        {"switched off: map cleared, one wake-up", [&] { t.acompanhar_janelas(false); }, 1, 0},
        {"off: the foreground wakes nothing", [&] { t.evento_de_janela(plataforma::EventoJanela::em_frente, 99); }, 0,
         0},
        {"off: a move wakes nothing",
         [&] {
             mover(10, {0, 1000, 100, 1070});
         },
         0, 0},
        {"on a second time", [&] { t.acompanhar_janelas(true); }, 2, 1},
        {"off a second time", [&] { t.acompanhar_janelas(false); }, 1, 0},
    };
    for (const auto& c : casos) {
        acordares = 0;
        c.fazer();
        EXPECT_EQ(acordares, c.acordares) << c.o_que;
        EXPECT_EQ(t.sobrepostas().size(), c.sobrepostas) << c.o_que;
    }
}

TEST(JanelasSobreBarra, desligar_descarta_o_quadro) {
    JanelasFalsas jf;
    EstadoVidro e;
    JanelasSobreBarra t(jf, e, [] {});
    t.acompanhar_janelas(true);
    ASSERT_TRUE(publicar_quadro(e, std::vector<std::uint8_t>(4, 1), 1, 1));
    t.acompanhar_janelas(false);
    EXPECT_TRUE(vidro_quadro(e, 0).empty());
    EXPECT_FALSE(publicar_quadro(e, std::vector<std::uint8_t>(4, 2), 1, 1));
}

// Without a compositing manager no frame can be held: the window events and
// the bar's own changes ask the window system nothing, and its arrival maps
// the bar's neighbours once and wakes the worker.
TEST(JanelasSobreBarra, sem_composicao_nada_se_pergunta) {
    constexpr nucleo::IdJanela kBarra = 1;
    JanelasFalsas jf;
    jf.js[kBarra] = {plataforma::Retangulo{0, 0, 1920, 54}};
    jf.js[10] = {plataforma::Retangulo{100, 30, 500, 400}};
    EstadoVidro e;
    int acordares = 0;
    JanelasSobreBarra t(jf, e, [&] { ++acordares; });
    t.definir_barra(kBarra);

    // As at a session's start: the listening says first that none runs.
    EXPECT_TRUE(t.composicao_mudou(false));
    t.acompanhar_janelas(true);
    const auto sem_perguntas = [&](const char* o_que) {
        jf.perguntas = acordares = 0;
        jf.js[11] = {plataforma::Retangulo{0, 0, 800, 200}};
        for (auto ev : {plataforma::EventoJanela::mostrada, plataforma::EventoJanela::movida,
                        plataforma::EventoJanela::descoberta, plataforma::EventoJanela::em_frente,
                        plataforma::EventoJanela::destruida})
            t.evento_de_janela(ev, 11);
        jf.js[kBarra].r = plataforma::Retangulo{0, 10, 1920, 64};
        t.remapear_janelas_sobre_barra(kBarra);
        jf.js[kBarra].r = plataforma::Retangulo{0, 0, 1920, 54};
        t.remapear_janelas_sobre_barra(kBarra);
        EXPECT_EQ(jf.perguntas, 0) << o_que;
        EXPECT_EQ(acordares, 0) << o_que;
        EXPECT_TRUE(t.sobrepostas().empty()) << o_que;
    };
    sem_perguntas("before any compositing manager");
    EXPECT_FALSE(t.composicao_mudou(false)) << "no change";

    // One arrives: the map is built once, the worker woken (for the new map
    // and for the arrival; the channel keeps one).
    jf.perguntas = acordares = 0;
    EXPECT_TRUE(t.composicao_mudou(true));
    EXPECT_EQ(t.sobrepostas().size(), 2u);
    EXPECT_GT(jf.perguntas, 0);
    EXPECT_EQ(acordares, 2);
    EXPECT_FALSE(t.composicao_mudou(true)) << "no change";
    jf.js[12] = {plataforma::Retangulo{900, 20, 1000, 300}};
    t.evento_de_janela(plataforma::EventoJanela::mostrada, 12);
    EXPECT_EQ(t.sobrepostas().size(), 3u) << "the tracking is back";

    // It quits while a frame is shown: the frame goes, and the tracking is quiet again.
    ASSERT_TRUE(publicar_quadro(e, std::vector<std::uint8_t>(4, 1), 1, 1));
    acordares = 0;
    EXPECT_TRUE(t.composicao_mudou(false));
    EXPECT_EQ(acordares, 1);
    EXPECT_TRUE(vidro_quadro(e, 0).empty()) << "the frame outlived the compositing manager";
    EXPECT_FALSE(publicar_quadro(e, std::vector<std::uint8_t>(4, 2), 1, 1)) << "a capture that ended after it";
    sem_perguntas("after the compositing manager quit");

    // A change while the tracking is off is kept for its next start.
    t.acompanhar_janelas(false);
    jf.perguntas = 0;
    EXPECT_TRUE(t.composicao_mudou(true));
    EXPECT_EQ(jf.perguntas, 0) << "asked while the tracking is off";
    t.acompanhar_janelas(true);
    EXPECT_EQ(t.sobrepostas().size(), 3u);
}

// The worker's loop over a simulated clock: captures take 50 ms (the 40 ms
// settling wait and the copy), wake-ups arrive at the given instants.
struct Simulacao {
    Instante t0 = Instante{} + 1000h;
    Instante agora = t0;
    std::deque<Instante> acordares;
    std::vector<Instante> capturas;
    std::vector<std::string> resumos;
    std::function<bool(Instante)> ligado = [](Instante) { return true; };
    std::function<bool(Instante)> falha = [](Instante) { return false; };

    void rodar(Instante ate) {
        AgendaDoVidro a(t0, 1'000'000);
        while (agora < ate) {
            std::optional<std::string> resumo;
            const auto ms = 1'000'000 + std::chrono::duration_cast<std::chrono::milliseconds>(agora - t0).count();
            auto p = a.proximo(agora, ms, ligado(agora), resumo);
            if (resumo) resumos.push_back(*resumo);
            if (p.capturar) {
                const Instante inicio = agora;
                capturas.push_back(inicio);
                agora += 50ms;
                a.capturou(inicio, agora, true, falha(inicio));
                continue;
            }
            Instante fim = p.esperar_ate.value_or(ate);
            bool acordou = false;
            if (!acordares.empty() && acordares.front() <= fim) {
                fim = std::max(agora, acordares.front());
                acordares.pop_front();
                acordou = true;
            }
            agora = std::min(fim, ate);
            a.esperou(agora, acordou, ligado(agora));
        }
    }
    std::vector<long> em_ms() const {
        std::vector<long> v;
        for (auto c : capturas) v.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(c - t0).count());
        return v;
    }
};

std::vector<long> de_125_em_125(long de, long ate) {
    std::vector<long> v;
    for (long t = de; t <= ate; t += 125) v.push_back(t);
    return v;
}

TEST(AgendaDoVidro, rajadas_e_refresco) {
    {
        Simulacao s;
        s.acordares = {s.t0 + 1s};
        s.rodar(s.t0 + 10s);
        EXPECT_EQ(s.em_ms(), de_125_em_125(1000, 2875)) << "one wake-up: sixteen captures 125 ms apart";
    }
    {
        Simulacao s;
        s.acordares = {s.t0 + 1s, s.t0 + 2s};
        s.rodar(s.t0 + 10s);
        EXPECT_EQ(s.em_ms(), de_125_em_125(1000, 3875)) << "a second wake-up 1 s later: until 2 s after it";
    }
    {
        Simulacao s;
        s.rodar(s.t0 + 95s);
        EXPECT_EQ(s.em_ms(), (std::vector<long>{30000, 60050, 90100})) << "no wake-up: one capture every 30 s";
    }
    {
        Simulacao s;
        s.ligado = [](Instante) { return false; };
        s.acordares = {s.t0 + 1s, s.t0 + 40s};
        s.rodar(s.t0 + 100s);
        EXPECT_TRUE(s.capturas.empty()) << "tracking off: no capture";
    }
    {
        // A wake-up right after a capture waits out the 125 ms since that capture.
        Simulacao s;
        s.acordares = {s.t0 + 30060ms};
        s.rodar(s.t0 + 30400ms);
        EXPECT_EQ(s.em_ms(), (std::vector<long>{30000, 30125, 30250, 30375}));
    }
}

TEST(AgendaDoVidro, resumo_de_sessenta_segundos) {
    Simulacao s;
    s.acordares = {s.t0 + 1s};
    s.falha = [&](Instante t) { return t < s.t0 + 1200ms; };  // the first two fail
    s.rodar(s.t0 + 130s);
    ASSERT_EQ(s.resumos.size(), 2u);
    EXPECT_EQ(s.resumos[0], "copias=15 falhas=2 inicio_ms=1000000 fim_ms=1060000");
    // The second period saw the 30 s refreshes only.
    EXPECT_TRUE(s.resumos[1].starts_with("copias=2 falhas=0 inicio_ms=1060000")) << s.resumos[1];
}

struct CapturaFalsa : plataforma::CapturaDoVidro {
    std::deque<std::optional<plataforma::Retangulo>> retangulos;
    bool exclui = true, falha = false;
    std::vector<bool> exclusoes;
    int copias = 0;
    std::optional<plataforma::Retangulo> retangulo_da_barra() override {
        auto r = retangulos.front();
        if (retangulos.size() > 1) retangulos.pop_front();
        return r;
    }
    bool excluir_barra(bool x) override {
        exclusoes.push_back(x);
        return exclui;
    }
    std::optional<std::vector<std::uint8_t>> capturar(const plataforma::Retangulo&, std::uint32_t l,
                                                      std::uint32_t a) override {
        ++copias;
        if (falha) return std::nullopt;
        return std::vector<std::uint8_t>(std::size_t{l} * a * 4, static_cast<std::uint8_t>(copias));
    }
};

TEST(CapturaDoVidro, uma_captura) {
    const plataforma::Retangulo barra{0, 0, 1920, 54};
    EstadoVidro e;
    e.rastreio_ligado = true;
    int esperas = 0;
    const auto esperar = [&] { ++esperas; };
    struct Caso {
        const char* o_que;
        std::deque<std::optional<plataforma::Retangulo>> retangulos;
        bool exclui, falha;
        ResultadoCaptura esperado;
        std::vector<bool> exclusoes;
        std::uint64_t versao;
    };
    const std::vector<Caso> casos = {
        {"copied", {barra}, true, false, ResultadoCaptura::copiada, {true, false}, 1},
        {"the bar moved during the wait: discarded, not counted",
         {barra, plataforma::Retangulo{0, 1026, 1920, 1080}},
         true,
         false,
         ResultadoCaptura::pulada,
         {true, false},
         1},
        {"hidden bar", {std::nullopt}, true, false, ResultadoCaptura::pulada, {}, 1},
        {"the bar cannot be excluded", {barra}, false, false, ResultadoCaptura::pulada, {true}, 1},
        {"the copy failed", {barra}, true, true, ResultadoCaptura::falhou, {true, false}, 1},
    };
    for (const auto& c : casos) {
        CapturaFalsa f;
        f.retangulos = c.retangulos;
        f.exclui = c.exclui;
        f.falha = c.falha;
        EXPECT_EQ(capturar_uma_vez(f, e, esperar), c.esperado) << c.o_que;
        EXPECT_EQ(f.exclusoes, c.exclusoes) << c.o_que;
        EXPECT_EQ(e.versao.load(), c.versao) << c.o_que;
    }
    CapturaFalsa f;
    f.retangulos = {barra};
    e.rastreio_ligado = false;
    EXPECT_EQ(capturar_uma_vez(f, e, esperar), ResultadoCaptura::pulada) << "switched off during the wait";
    EXPECT_EQ(f.copias, 0);
}

// The worker after one wake-up: it captures only while the tracking is on
// and a compositing manager runs (without one every capture would fail).
TEST(CapturaDoVidro, trabalhador_so_captura_com_composicao) {
    struct Caso {
        const char* o_que;
        bool rastreio, composicao;
        int copias;
    };
    const Caso casos[] = {
        {"tracking on, compositing manager running", true, true, 1},
        {"no compositing manager", true, false, 0},
        {"tracking off", false, true, 0},
    };
    for (const auto& c : casos) {
        EstadoVidro e;
        e.rastreio_ligado = c.rastreio;
        e.composicao = c.composicao;
        CapturaFalsa f;
        f.retangulos = {plataforma::Retangulo{0, 0, 1920, 54}};
        CanalDoVidro canal;
        canal.acordar();  // pending before the worker's first wait
        // The clock is read when the schedule starts, on each turn and after
        // each wait or capture: its fourth reading is the turn after the
        // wake-up, where a capture would start. The channel closes there, so
        // the worker returns after that turn.
        int leituras = 0;
        OpcoesTrabalhoVidro op;
        op.agora = [&] {
            if (++leituras == 4) canal.fechar();
            return Instante{} + std::chrono::seconds(leituras);
        };
        op.agora_ms_utc = [&] { return std::int64_t{1000} * leituras; };
        op.esperar_40ms = [] {};
        capturar_vidro(canal, f, e, op);
        EXPECT_EQ(f.copias, c.copias) << c.o_que;
    }
}

TEST(ComandosVidro, pelo_despachante) {
    nucleo::PoolBloqueante pool{nucleo::PoolBloqueante::Opcoes{1, 8, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d{pool};
    EstadoVidro e;
    instalar_comandos_vidro(d, ServicosVidro{&e});
    auto chamar = [&](const std::string& nome, nucleo::Json args) {
        auto r = std::make_shared<nucleo::teste::RespostaGravada>();
        nucleo::atender_chamada(d,
                                nucleo::ChamadaDespacho{nome, std::move(args), nucleo::JanelaChamadora{"main", 1}, r});
        EXPECT_TRUE(r->esperar());
        return r->unico();
    };
    EXPECT_EQ(chamar("vidro_depurar", nucleo::Json::object()).valor, false);
    auto r = chamar("vidro_foto", nucleo::Json::parse(R"({"pngBase64":"iVBORw0KGgo="})"));
    EXPECT_EQ(r.tipo, "erro");
    EXPECT_EQ(r.valor, "só na depuração");
    r = chamar("vidro_foto", nucleo::Json::object());
    EXPECT_EQ(r.tipo, "erro");
    EXPECT_NE(r.valor, "só na depuração") << "a missing argument is the argument error";
    for (const char* ruim : {R"({"versao":-1})", R"({"versao":1.5})"})
        EXPECT_EQ(chamar("vidro_quadro", nucleo::Json::parse(ruim)).tipo, "erro") << ruim;
}

}  // namespace
}  // namespace trelvo::barra::teste
