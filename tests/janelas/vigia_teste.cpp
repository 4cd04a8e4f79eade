// The window-list scan against scripted windows: what is published and
// when, the window in front, attention, icons, vanishing windows, and the
// watcher's pause: asleep until a window, the pins' folders or a request
// says something changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "ferramentas/apoio.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "janelas/comandos.hpp"
#include "janelas/vigia.hpp"
#include "nucleo/despacho/resposta_gravada.hpp"
#include "plataforma/falsos/avisos_de_pastas_falsos.hpp"
#include "plataforma/falsos/janelas_falsas.hpp"

namespace trelvo::janelas {
namespace {

using namespace plataforma;

struct Varredura : ::testing::Test {
    EstadoJanelas estado;
    LeitorDeJanelasFalso leitor;
    CatalogoFalso catalogo;
    FavoritosDoDesktopFalsos favoritos;
    std::vector<nucleo::Json> emitidos;
    std::optional<VarreduraDeJanelas> v;

    void SetUp() override {
        FontesDoVigia f;
        f.janelas = &leitor;
        f.fixados.favoritos_do_desktop = &favoritos;
        f.fixados.catalogo = &catalogo;
        favoritos.ids = std::vector<std::string>{};
        v.emplace(estado, f, [this](const char* evento, const nucleo::Json& j) {
            EXPECT_STREQ(evento, "estado-barra");
            emitidos.push_back(j);
        });
    }
    // One scan; the number of events it emitted.
    std::size_t varrer(bool fixados = false) {
        const auto antes = emitidos.size();
        v->varrer(fixados);
        return emitidos.size() - antes;
    }
    JanelaAberta publicada(nucleo::IdJanela id) {
        for (const auto& j : estado.copiar().janelas)
            if (j.id == id) return j;
        ADD_FAILURE() << "janela " << id << " não listada";
        return {};
    }
};

TEST_F(Varredura, EmiteSoQuandoAlgoMuda) {
    leitor.nova(1, "Um", 100, "/usr/bin/um");
    EXPECT_EQ(varrer(true), 1u) << "the first scan always publishes";
    EXPECT_EQ(emitidos.back(), nucleo::Json(estado.copiar()));
    EXPECT_EQ(varrer(), 0u);
    EXPECT_EQ(varrer(true), 0u) << "pins read again but unchanged";

    leitor.janela(1).titulo = "Um (2)";
    EXPECT_EQ(varrer(), 1u);
    EXPECT_EQ(publicada(1).titulo, "Um (2)");
    EXPECT_EQ(varrer(), 0u);

    leitor.frente = 1;
    EXPECT_EQ(varrer(), 1u) << "a change of the window in front";
    leitor.nova(2, "Dois", 200);
    EXPECT_EQ(varrer(), 1u);
    leitor.remover(2);
    EXPECT_EQ(varrer(), 1u);
    EXPECT_EQ(estado.copiar().janelas.size(), 1u);
    EXPECT_EQ(varrer(), 0u);
}

TEST_F(Varredura, ComandoEstadoBarraAntesEDepoisDaPrimeiraVarredura) {
    nucleo::PoolBloqueante pool{nucleo::PoolBloqueante::Opcoes{1, 2, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d{pool};
    janelas::instalar_comandos(d, {}, estado);
    const auto chamar = [&] {
        auto r = std::make_shared<nucleo::teste::RespostaGravada>();
        nucleo::atender_chamada(d, nucleo::ChamadaDespacho{"estado_barra", nucleo::Json::object(), std::nullopt, r});
        EXPECT_TRUE(r->esperar());
        return r->unico();
    };
    auto r = chamar();
    ASSERT_EQ(r.tipo, "ok");
    EXPECT_EQ(r.valor.dump(), R"({"fixados":[],"janelas":[],"falta":null})");
    leitor.nova(1, "Um", 100);
    varrer(true);
    r = chamar();
    EXPECT_EQ(r.valor, emitidos.back());
}

// What the list lacks (the GNOME Shell extension not running, or just
// installed) reaches the page with the windows it does have, once per
// change, and goes away when the source serves again.
TEST_F(Varredura, FaltaDaListaPublicadaUmaVezPorMudanca) {
    leitor.nova(1, "xterm", 100);
    EXPECT_EQ(varrer(true), 1u);
    EXPECT_FALSE(estado.copiar().falta);
    const struct {
        FaltaNaLista falta;
        const char* texto;
    } casos[] = {{FaltaNaLista::extensao_do_gnome, "extensao-gnome"},
                 {FaltaNaLista::extensao_do_gnome_nova, "extensao-gnome-nova"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        leitor.faltando = c.falta;
        EXPECT_EQ(varrer(), 1u);
        EXPECT_EQ(estado.copiar().falta, std::optional<std::string>(c.texto));
        EXPECT_EQ(emitidos.back().value("falta", ""), c.texto);
        EXPECT_EQ(estado.copiar().janelas.size(), 1u) << "the windows it has stay listed";
        EXPECT_EQ(varrer(), 0u) << "said once, not at every scan";
    }
    leitor.faltando = FaltaNaLista::nenhuma;
    EXPECT_EQ(varrer(), 1u);
    EXPECT_TRUE(emitidos.back().at("falta").is_null());
}

TEST_F(Varredura, JanelaDaFrenteEAtiva) {
    leitor.nova(1, "Editor", 100);
    leitor.nova(2, "Terminal", 200);
    leitor.nova(3, "Trelvo", leitor.proprio);  // the bar: never listed, never "in front"
    leitor.frente = 1;
    varrer();
    EXPECT_TRUE(publicada(1).ativa);
    EXPECT_FALSE(publicada(2).ativa);
    EXPECT_EQ(estado.copiar().janelas.size(), 2u);

    // Clicking the bar leaves the window the user came from in front.
    leitor.frente = 3;
    EXPECT_EQ(varrer(), 0u);
    EXPECT_EQ(estado.ultima_janela_em_frente.load(), 1);
    leitor.frente = 0;
    EXPECT_EQ(varrer(), 0u);

    leitor.janela(1).minimizada = true;
    varrer();
    EXPECT_FALSE(publicada(1).ativa) << "a minimised window is not active";
    leitor.frente = 2;
    varrer();
    EXPECT_TRUE(publicada(2).ativa);
    EXPECT_FALSE(publicada(1).ativa);
}

TEST_F(Varredura, CicloDaAtencao) {
    leitor.nova(1, "Chat", 100);
    leitor.nova(2, "Editor", 200);
    leitor.frente = 2;
    varrer();
    EXPECT_FALSE(publicada(1).atencao);

    // Flashed (the bar's window messages), shown until activated.
    estado.atencao.anotar(1, true);
    EXPECT_EQ(varrer(), 1u);
    EXPECT_TRUE(publicada(1).atencao);
    EXPECT_EQ(varrer(), 0u);
    estado.atencao.anotar(1, false);
    EXPECT_EQ(varrer(), 1u);
    EXPECT_FALSE(publicada(1).atencao);

    // Asked by the window itself: marked once when the request starts, kept
    // after the window stops asking, gone when it comes to the front.
    leitor.janela(1).pede_atencao = true;
    varrer();
    EXPECT_TRUE(publicada(1).atencao);
    leitor.janela(1).pede_atencao = false;
    varrer();
    EXPECT_TRUE(publicada(1).atencao);
    leitor.frente = 1;
    varrer();
    EXPECT_FALSE(publicada(1).atencao) << "the window in front never shows attention";
    EXPECT_TRUE(publicada(1).ativa);
    leitor.frente = 2;
    varrer();
    EXPECT_FALSE(publicada(1).atencao) << "coming to the front ended it";

    // A window that closes leaves the list.
    estado.atencao.anotar(1, true);
    varrer();
    leitor.remover(1);
    varrer();
    EXPECT_FALSE(estado.atencao.contem(1));
    leitor.nova(1, "Chat de novo", 100);
    varrer();
    EXPECT_FALSE(publicada(1).atencao);
}

TEST_F(Varredura, JanelaQueSomeDuranteAVarreduraFicaDeFora) {
    leitor.nova(1, "Um", 100);
    leitor.nova(2, "Dois", 200);
    leitor.nova(3, "Três", 300);
    leitor.somem_ao_ler = {2};
    leitor.frente = 2;
    EXPECT_EQ(varrer(), 1u);
    const auto e = estado.copiar();
    ASSERT_EQ(e.janelas.size(), 2u);
    EXPECT_EQ(e.janelas[0].id, 1);
    EXPECT_EQ(e.janelas[1].id, 3);
    EXPECT_EQ(estado.ultima_janela_em_frente.load(), 0) << "a vanished window is not taken as in front";
}

TEST_F(Varredura, IconesPorAppPelaPropriaJanelaEPeloExecutavel) {
    catalogo.app_por_classe = {{"Editor", "editor.desktop"}, {"Sem", "sem-icone.desktop"}};
    catalogo.icones_de_app["editor.desktop"] = bitmap_liso(2, 2, 0, 0, 255, 255);
    catalogo.icones_de_arquivo["/usr/bin/term"] = bitmap_liso(2, 2, 0, 255, 0, 255);
    leitor.nova(1, "Editor 1", 100).classe = "Editor";
    leitor.nova(2, "Editor 2", 101).classe = "Editor";
    leitor.nova(3, "Sem ícone do app", 102, "/usr/bin/term").classe = "Sem";
    leitor.nova(4, "Própria", 103, "/usr/bin/term");
    leitor.icones[4] = bitmap_liso(2, 2, 255, 0, 0, 255);
    leitor.nova(5, "Nada", 104, "/usr/bin/nada");
    leitor.nova(6, "Sem processo", 0);
    varrer();

    EXPECT_TRUE(publicada(1).icone);
    EXPECT_EQ(publicada(1).icone, publicada(2).icone);
    EXPECT_EQ(publicada(1).app, "editor.desktop");
    EXPECT_EQ(catalogo.pedidos["app:editor.desktop"], 1) << "one icon per application";
    EXPECT_EQ(publicada(3).icone, icone_do_arquivo(catalogo, "/usr/bin/term")) << "app without icon: its program's";
    EXPECT_TRUE(publicada(4).icone);
    EXPECT_NE(publicada(4).icone, publicada(3).icone) << "the window's own icon before its program's";
    // No icon anywhere: the entry stays, without icon.
    EXPECT_FALSE(publicada(5).icone);
    EXPECT_EQ(publicada(5).titulo, "Nada");
    EXPECT_FALSE(publicada(6).icone);
    EXPECT_EQ(publicada(6).exe, "");

    catalogo.pedidos.clear();
    const int pedidos_antes = leitor.pedidos_de_icone;
    varrer();
    EXPECT_EQ(catalogo.pedidos["app:sem-icone.desktop"], 0) << "a missing icon is kept as missing";
    EXPECT_EQ(catalogo.pedidos["arquivo:/usr/bin/nada"], 0);
    EXPECT_EQ(leitor.pedidos_de_icone - pedidos_antes, 3) << "windows without their own icon are asked again";

    // An icon the window sets later shows at the next scan.
    leitor.icones[5] = bitmap_liso(1, 1, 1, 2, 3, 255);
    EXPECT_EQ(varrer(), 1u);
    EXPECT_TRUE(publicada(5).icone);
}

TEST_F(Varredura, IdentidadeLidaUmaVezPorJanelaEClasse) {
    struct Contador : CatalogoDeAplicativos {
        CatalogoFalso& base;
        int chamadas = 0;
        explicit Contador(CatalogoFalso& b) : base(b) {}
        std::string app_da_janela(const LeituraJanela& j) override {
            ++chamadas;
            return base.app_da_janela(j);
        }
        std::optional<Aplicativo> aplicativo(std::string_view id) override { return base.aplicativo(id); }
        std::vector<Aplicativo> instalados() override { return base.instalados(); }
        std::optional<AtalhoLido> ler_atalho(const std::filesystem::path& a) override { return base.ler_atalho(a); }
        std::string_view extensao_de_atalho() const override { return base.extensao_de_atalho(); }
        std::optional<Bitmap> icone_do_app(std::string_view id, int l) override { return base.icone_do_app(id, l); }
        std::optional<Bitmap> icone_do_arquivo(std::string_view c, int l) override {
            return base.icone_do_arquivo(c, l);
        }
        void renovar() override {}
    } contador(catalogo);
    FontesDoVigia f;
    f.janelas = &leitor;
    f.fixados.favoritos_do_desktop = &favoritos;
    f.fixados.catalogo = &contador;
    VarreduraDeJanelas v2(estado, f, nullptr);
    catalogo.app_por_classe = {{"A", "a.desktop"}, {"B", "b.desktop"}};
    leitor.nova(1, "x", 100).classe = "A";
    v2.varrer(false);
    v2.varrer(false);
    EXPECT_EQ(contador.chamadas, 1);
    leitor.janela(1).classe = "B";
    v2.varrer(false);
    EXPECT_EQ(contador.chamadas, 2);
    EXPECT_EQ(estado.copiar().janelas.at(0).app, "b.desktop");
}

TEST_F(Varredura, JanelaEntraNoFixadoPelaClasse) {
    // A desktop entry dropped on the bar; its program's window publishes a toolkit id of its own.
    teste::PastaTemporaria tmp;
    teste::escrever_arquivo(*tmp / "gtk3-demo.lnk", "");
    catalogo.atalhos["gtk3-demo.lnk"] = AtalhoLido{"GTK Demo", "/usr/bin/gtk3-demo", "gtk3-demo.desktop", ""};
    FontesDoVigia f;
    f.janelas = &leitor;
    f.fixados.favoritos_do_desktop = &favoritos;
    f.fixados.catalogo = &catalogo;
    f.fixados.pasta = *tmp;
    VarreduraDeJanelas v2(estado, f, nullptr);
    auto& j = leitor.nova(1, "GTK+ Code Demos", 100, "/usr/bin/gtk3-demo");
    j.id_aplicativo = "org.gtk.Demo";
    j.instancia = "gtk3-demo";
    j.classe = "Gtk3-demo";
    v2.varrer(true);
    ASSERT_EQ(estado.copiar().fixados.size(), 1u);
    EXPECT_EQ(estado.copiar().fixados.at(0).app, "gtk3-demo.desktop");
    EXPECT_EQ(publicada(1).app, "gtk3-demo.desktop") << "the window shows in the pin's piece";
}

TEST_F(Varredura, FixadosSoQuandoDevidos) {
    favoritos.ids = std::nullopt;
    varrer(true);
    EXPECT_EQ(favoritos.leituras, 1);
    EXPECT_EQ(catalogo.renovacoes, 1);
    varrer(false);
    EXPECT_EQ(favoritos.leituras, 1);
}

TEST(PausaDoVigia, DormeAteUmaMudancaEDizSeOsFixadosVencem) {
    using std::chrono::milliseconds;
    enum class Antes { nada, aviso_de_pasta, pedido };
    struct Caso {
        const char* nome;
        bool com_pastas;
        Antes antes;                    // waiting when the pause starts
        std::optional<int> mudanca_ms;  // a window's change, counted from the scan's end
        FimDaPausa fim;
        int duracao_ms;
        bool fixados;
    };
    const Caso casos[] = {
        // Nothing changes: one long sleep, and only then the pins.
        {"nada muda", true, Antes::nada, std::nullopt, FimDaPausa::tempo, 30000, true},
        {"sem avisos de pastas", false, Antes::nada, std::nullopt, FimDaPausa::tempo, 4800, true},
        // A window's change: a scan, the pins left alone.
        {"janela cedo", true, Antes::nada, 50, FimDaPausa::mudanca, 200, false},
        {"janela assenta", true, Antes::nada, 4000, FimDaPausa::mudanca, 4030, false},
        {"janela no fim", true, Antes::nada, 29990, FimDaPausa::tempo, 30000, true},
        // The pins' folder changed or a pin was asked for: a scan with the pins.
        {"aviso de pasta", true, Antes::aviso_de_pasta, std::nullopt, FimDaPausa::fixados, 200, true},
        {"pedido", true, Antes::pedido, std::nullopt, FimDaPausa::fixados, 200, true},
        {"pedido sem avisos", false, Antes::pedido, std::nullopt, FimDaPausa::fixados, 200, true},
    };
    for (const auto& c : casos) {
        nucleo::RelogioFalso relogio;
        LeitorDeJanelasFalso leitor;
        leitor.relogio = &relogio;
        if (c.mudanca_ms) leitor.mudancas.push_back(milliseconds(*c.mudanca_ms));
        AvisosDePastasFalsos pastas;
        leitor.acordar_tambem_com(pastas.descritor());
        if (c.antes == Antes::aviso_de_pasta) {
            pastas.avisar();
            pastas.avisar();  // a burst is one read
        }
        bool pedido = c.antes == Antes::pedido;
        nucleo::SinalDeParada parada;
        EsperaDoVigia e;
        e.leitor = &leitor;
        e.pastas = c.com_pastas ? &pastas : nullptr;
        e.tomar_pedido = [&] { return std::exchange(pedido, false); };
        e.parada = &parada;
        const auto inicio = relogio.monotonico();
        const auto fim = pausar_vigia(e, relogio, inicio);
        EXPECT_EQ(fim, c.fim) << c.nome;
        EXPECT_EQ(relogio.monotonico() - inicio, milliseconds(c.duracao_ms)) << c.nome;
        EXPECT_EQ(fixados_devidos(fim), c.fixados) << c.nome;
        EXPECT_FALSE(pedido) << c.nome;
        // What ended the pause was taken: the next one sleeps again.
        EXPECT_EQ(pausar_vigia(e, relogio, relogio.monotonico()), FimDaPausa::tempo) << c.nome;
    }
    nucleo::RelogioFalso relogio;
    LeitorDeJanelasFalso leitor;
    leitor.relogio = &relogio;
    nucleo::SinalDeParada parada;
    parada.parar();
    EsperaDoVigia e;
    e.leitor = &leitor;
    e.parada = &parada;
    EXPECT_EQ(pausar_vigia(e, relogio, relogio.monotonico()), FimDaPausa::parada);
}

// The watcher on its worker, with a real pins folder: a notice of the folder
// and a pin asked for each bring the new pins; stopping wakes and joins it.
TEST(VigiaEstadoBarra, FixadosRelidosPorAvisoEPorPedidoEParaAoSerAcordado) {
    namespace fs = std::filesystem;
    const fs::path pasta = fs::path(::testing::TempDir()) / ("fixados-vigia-" + std::to_string(::getpid()));
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    EstadoJanelas estado;
    RecursosDoVigia r;
    auto leitor = std::make_unique<LeitorDeJanelasFalso>();
    leitor->nova(1, "Um", 100);
    auto* l = leitor.get();
    r.janelas = std::move(leitor);
    r.catalogo = std::make_unique<CatalogoFalso>();
    r.pasta_de_fixados = pasta;
    auto pastas = std::make_unique<AvisosDePastasFalsos>();
    auto* avisos = pastas.get();
    r.pastas = std::move(pastas);
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::size_t> fixados;  // pins in each emitted state
    VigiaEstadoBarra vigia(estado, std::move(r), [&](const char*, const nucleo::Json& j) {
        std::lock_guard lk(m);
        fixados.push_back(j.at("fixados").size());
        cv.notify_all();
    });
    const auto esperar_fixados = [&](std::size_t n) {
        std::unique_lock lk(m);
        return cv.wait_for(lk, std::chrono::seconds(10), [&] { return !fixados.empty() && fixados.back() == n; });
    };
    vigia.iniciar();
    ASSERT_TRUE(esperar_fixados(0));
    EXPECT_TRUE(estado.janela_listada(1));

    std::ofstream(pasta / "a.lnk") << "a";
    avisos->avisar();
    ASSERT_TRUE(esperar_fixados(1));
    EXPECT_EQ(avisos->tomadas.load(), 1);

    std::ofstream(pasta / "b.lnk") << "b";
    estado.reler_fixados = true;
    estado.acordar_vigia();
    ASSERT_TRUE(esperar_fixados(2));

    vigia.parar();
    EXPECT_GE(l->acordares.load(), 1);
    {
        std::lock_guard lk(m);
        EXPECT_EQ(fixados, (std::vector<std::size_t>{0, 1, 2}));
    }
    // Stopped: a late request reaches nothing.
    estado.acordar_vigia();
    fs::remove_all(pasta);
}

}  // namespace
}  // namespace trelvo::janelas
