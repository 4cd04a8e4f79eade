// The bar on a real X server with a window manager (run under com-xvfb, once
// per manager): docking, the strip kept free of other windows, full screen,
// the window messages, and the pin rule, which must move the bar back only
// when someone else moved it.
#include <gtest/gtest.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include "barra/appbar.hpp"
#include "barra/procedimento.hpp"
#include "barra/vigia.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/gerenciador.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "plataforma/espera.hpp"
#include "plataforma/x11/mensagens_x11.hpp"
#include "plataforma/x11/x11_area_de_trabalho.hpp"
#include "plataforma/x11/x11_barra.hpp"
#include "plataforma/x11/x11_comum.hpp"
#include "plataforma/x11/x11_janela_simples.hpp"
#include "plataforma/x11/x11_ouvinte.hpp"

// Xlib after everything else: its macros (Status, None, Bool) clash with C++ names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef Status

namespace trelvo::barra {
namespace {

using namespace std::chrono_literals;
using teste::descrever;
using teste::gerenciador_da_execucao;

constexpr plataforma::Retangulo kTela{0, 0, 1920, 1080};

// A window manager that has just announced itself may still drop the first
// map requests: wait until it manages a probe window.
class GerenteDeJanelasPronto : public testing::Environment {
public:
    void SetUp() override {
        auto area = plataforma::abrir_area_de_trabalho_x11();
        ASSERT_TRUE(area) << "sem display";
        for (int tentativa = 0; tentativa < 10; ++tentativa) {
            auto sonda = plataforma::JanelaX11Simples::criar("sonda", "sonda", {0, 0, 50, 50});
            ASSERT_TRUE(sonda);
            sonda->mostrar();
            for (int i = 0; i < 50; ++i) {
                for (const auto& j : area->janelas_de_cima_para_baixo())
                    if (j.id == sonda->id() && j.visivel) return;
                std::this_thread::sleep_for(20ms);
            }
        }
        FAIL() << "o gerenciador de janelas não gerencia janelas novas";
    }
};
const auto* const gerente = testing::AddGlobalTestEnvironment(new GerenteDeJanelasPronto);

// Counts the bar's moves, so that a test can tell the pin rule's from the
// placements.
class JanelaContada final : public plataforma::JanelaDaBarra {
public:
    explicit JanelaContada(std::unique_ptr<plataforma::JanelaDaBarra> j) : j_(std::move(j)) {}
    std::int32_t dpi(nucleo::IdJanela j) override { return j_->dpi(j); }
    plataforma::Retangulo tela_primaria() override { return j_->tela_primaria(); }
    void ocultar(nucleo::IdJanela j) override { j_->ocultar(j); }
    void mostrar_sem_ativar(nucleo::IdJanela j) override { j_->mostrar_sem_ativar(j); }
    bool mover_por_cima(nucleo::IdJanela j, const plataforma::Caixa& c) override {
        ++movimentos;
        return j_->mover_por_cima(j, c);
    }
    bool arredondar_cantos(nucleo::IdJanela j, bool r) override { return j_->arredondar_cantos(j, r); }
    void marcar_como_barra(nucleo::IdJanela j) override { j_->marcar_como_barra(j); }
    std::uint32_t registrar_mensagem(const std::string& n) override { return j_->registrar_mensagem(n); }
    void registrar_gancho_do_shell(nucleo::IdJanela j) override { j_->registrar_gancho_do_shell(j); }
    int movimentos = 0;

private:
    std::unique_ptr<plataforma::JanelaDaBarra> j_;
};

// The bar window, its X11 shell and listener, and a main loop played by the
// test thread, wired as the program wires them.
class BarraReal : public testing::Test {
protected:
    void SetUp() override {
        shell_ = plataforma::criar_shell_appbar_x11();
        area_ = plataforma::abrir_area_de_trabalho_x11();
        barra_ = plataforma::JanelaX11Simples::criar("Trelvo", "trelvo", {0, 0, 10, 10});
        ASSERT_TRUE(shell_ && area_ && barra_) << "sem display";
        ouvinte_ = plataforma::iniciar_ouvinte_x11(
            id(), [this](const plataforma::EventoDaAreaDeTrabalho& e) { postar([this, e] { tratar(e); }); });
        ASSERT_TRUE(ouvinte_);
        janela_ = std::make_unique<JanelaContada>(plataforma::criar_janela_da_barra_x11(
            nullptr, {}, [this](const plataforma::Caixa& c) { ouvinte_->pedido_da_barra(c); }));
        ambiente_ = {shell_.get(), janela_.get()};
        ctx_.estado = &estado_;
        ctx_.ambiente = &ambiente_;
        ctx_.area = area_.get();
        ctx_.ganchos.emitir = [this](const std::string& ev, bool v) { anotar(ev + "=" + (v ? "true" : "false")); };
        ctx_.ganchos.pedir_saida = [this] {
            anotar("saída pedida");
            return GanchosDaBarra::Saida::pedida;
        };
        ctx_.ganchos.anotar_atencao = [this](nucleo::IdJanela j, bool piscando) {
            anotar((piscando ? "piscando " : "ativada ") + std::to_string(j));
        };
        if (gerenciador_da_execucao().publica_area_de_trabalho) {
            ASSERT_TRUE(esperar([] { return plataforma::area_de_trabalho_ewmh() == kTela; }))
                << "área de trabalho inicial";
        }
        // The watcher runs from the start, as in the program.
        vigia_ = std::make_unique<TrabalhoDoVigia>(
            estado_, [] { return plataforma::abrir_area_de_trabalho_x11(); }, relogio_, ctx_.ganchos.emitir,
            [this] {
                postar([this] {
                    if (estado_.janela_da_barra.load())
                        atualizar_tela_cheia(estado_, ambiente_, *area_, ctx_.ganchos.emitir, id());
                });
            },
            [this] {
                postar([this] {
                    if (estado_.janela_da_barra.load()) posicionar_barra(estado_, ambiente_, id());
                });
            });
    }

    void TearDown() override {
        // Whatever each test did, the bar only went back where someone else
        // had moved it from, and never gave up.
        esperar([] { return false; }, 10);
        if (!movida_por_outro_) {
            EXPECT_EQ(fixacoes_, 0) << "a barra voltou ao lugar sem ninguém tê-la movido";
        }
        EXPECT_LT(ctx_.fixacoes_sem_efeito, kMaxFixacoesSemEfeito);
        vigia_.reset();
        ouvinte_.reset();
        if (shell_) limpar_barra(estado_, *shell_, {});
        // The next test starts from the whole screen again.
        if (gerenciador_da_execucao().publica_area_de_trabalho)
            esperar([] { return plataforma::area_de_trabalho_ewmh() == kTela; });
    }

    void tratar(const plataforma::EventoDaAreaDeTrabalho& e) {
        if (!ouvinte_->relato_em_dia(e)) return;
        const int antes = janela_->movimentos;
        tratar_evento_da_area_de_trabalho(ctx_, id(), e);
        if (e.tipo == plataforma::EventoDaAreaDeTrabalho::Tipo::janela_moveu && janela_->movimentos > antes)
            ++fixacoes_;
    }
    void anotar(const std::string& s) {
        std::lock_guard lk(m_);
        notas_.push_back(s);
    }
    bool anotado(const std::string& s) {
        std::lock_guard lk(m_);
        return std::find(notas_.begin(), notas_.end(), s) != notas_.end();
    }
    void postar(std::function<void()> f) {
        std::lock_guard lk(m_);
        fila_.push_back(std::move(f));
    }
    nucleo::IdJanela id() const { return barra_->id(); }

    // Runs the main loop until the condition holds or `voltas` × 20 ms pass.
    bool esperar(const std::function<bool()>& condicao, int voltas = 250) {
        for (int i = 0; i < voltas; ++i) {
            for (;;) {
                std::function<void()> f;
                {
                    std::lock_guard lk(m_);
                    if (fila_.empty()) break;
                    f = std::move(fila_.front());
                    fila_.pop_front();
                }
                f();
            }
            if (barra_) barra_->processar_eventos([this](const plataforma::EventoDaAreaDeTrabalho& e) { tratar(e); });
            if (condicao()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    std::optional<plataforma::InfoJanela> info_da_barra() { return area_->info(id()); }
    bool barra_em(const plataforma::Retangulo& r) {
        auto i = info_da_barra();
        return i && i->visivel && i->retangulo == r;
    }
    std::string descrever_barra() {
        auto i = info_da_barra();
        if (!i) return "barra ilegível";
        return "visível=" + std::to_string(i->visivel) + " ret=" + descrever(i->retangulo) +
               " área=" + descrever(plataforma::area_de_trabalho_ewmh());
    }

    // The strip is kept free: the published work area where the manager
    // publishes one, and under every manager a new maximised window.
    void conferir_faixa_livre(const plataforma::Retangulo& livre, bool base) {
        if (gerenciador_da_execucao().publica_area_de_trabalho) {
            EXPECT_TRUE(esperar([&] { return plataforma::area_de_trabalho_ewmh() == livre; })) << descrever_barra();
        } else {
            EXPECT_FALSE(plataforma::area_de_trabalho_ewmh())
                << "este gerenciador passou a publicar a área de trabalho";
        }
        const auto maximizada = teste::lugar_de_janela_maximizada();
        EXPECT_TRUE(teste::ocupa_area_livre(maximizada, livre, base))
            << "janela maximizada em " << descrever(maximizada) << ", área livre " << descrever(livre);
    }

    EstadoDaJanelaDaBarra estado_;
    std::unique_ptr<plataforma::ShellAppbar> shell_;
    std::unique_ptr<JanelaContada> janela_;
    std::unique_ptr<plataforma::AreaDeTrabalho> area_;
    std::unique_ptr<plataforma::JanelaX11Simples> barra_;
    std::unique_ptr<plataforma::OuvinteDaAreaDeTrabalho> ouvinte_;
    AmbienteBarra ambiente_;
    ContextoProcedimento ctx_;
    std::mutex m_;
    std::deque<std::function<void()>> fila_;
    std::vector<std::string> notas_;
    std::unique_ptr<TrabalhoDoVigia> vigia_;
    nucleo::RelogioSistema relogio_;
    int fixacoes_ = 0;  // moves back by the pin rule
    bool movida_por_outro_ = false;
};

TEST_F(BarraReal, DocaNaBordaEscolhidaEAFaixaFicaLivre) {
    struct Caso {
        bool base;
        int tamanho;
        plataforma::Retangulo livre;
        plataforma::Retangulo barra;
    };
    const Caso casos[] = {
        {false, 1, {0, 54, 1920, 1080}, {0, 0, 1920, 54}},
        {true, 2, {0, 0, 1920, 1016}, {0, 1016, 1920, 1080}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.base ? "base" : "topo");
        estado_.altura_px = altura_para_tamanho(c.tamanho);
        registrar_appbar(estado_, ambiente_, id(), c.base);
        EXPECT_TRUE(esperar([&] { return barra_em(c.barra); })) << descrever_barra();
        conferir_faixa_livre(c.livre, c.base);
        EXPECT_TRUE(barra_em(c.barra)) << descrever_barra();
        EXPECT_TRUE(limpar_barra(estado_, *shell_, {}));
        if (gerenciador_da_execucao().publica_area_de_trabalho) {
            EXPECT_TRUE(esperar([] { return plataforma::area_de_trabalho_ewmh() == kTela; }));
        }
    }
}

// Wake-ups so far (voluntary context switches) of this process's threads of that name.
long despertares_da_thread(const std::string& nome) {
    long n = 0;
    for (const auto& t : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(t.path() / "comm");
        std::string c;
        if (!std::getline(comm, c) || c != nome) continue;
        std::ifstream status(t.path() / "status");
        for (std::string linha; std::getline(status, linha);)
            if (linha.rfind("voluntary_ctxt_switches:", 0) == 0) n += std::stol(linha.substr(linha.find(':') + 1));
    }
    return n;
}

// Docked and settled, the listener sleeps until the X server has news.
TEST_F(BarraReal, OuvinteDormeEnquantoNadaMuda) {
    registrar_appbar(estado_, ambiente_, id(), false);
    ASSERT_TRUE(esperar([&] { return barra_em({0, 0, 1920, 54}); })) << descrever_barra();
    esperar([] { return false; }, 25);
    const long antes = despertares_da_thread("ouvinte-x11");
    std::this_thread::sleep_for(1s);
    EXPECT_LE(despertares_da_thread("ouvinte-x11") - antes, 2);
}

// Another program's dock along the top edge (27 px, as xfce4-panel's), mapped at once.
class OutraDoca {
public:
    OutraDoca() : d_(XOpenDisplay(nullptr)) {
        if (!d_) return;
        XSetWindowAttributes a{};
        a.override_redirect = False;
        w_ = XCreateWindow(d_, DefaultRootWindow(d_), 0, 0, 1920, 27, 0, CopyFromParent, InputOutput, CopyFromParent, 0,
                           &a);
        Atom doca = XInternAtom(d_, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(d_, w_, XInternAtom(d_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&doca), 1);
        long reserva[12] = {0, 0, 27, 0, 0, 0, 0, 0, 0, 1919, 0, 0};
        XChangeProperty(d_, w_, XInternAtom(d_, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(reserva), 12);
        XChangeProperty(d_, w_, XInternAtom(d_, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(reserva), 4);
        mostrar(true);
    }
    ~OutraDoca() {
        if (!d_) return;
        XDestroyWindow(d_, w_);
        XCloseDisplay(d_);
    }
    OutraDoca(const OutraDoca&) = delete;
    OutraDoca& operator=(const OutraDoca&) = delete;
    // Hidden as the taskbar mode hides another program's dock: unmapped.
    void mostrar(bool sim) {
        if (sim) XMapWindow(d_, w_);
        else XUnmapWindow(d_, w_);
        XFlush(d_);
    }
    bool listada() {
        for (auto w :
             plataforma::x11::ler_cardinais(d_, DefaultRootWindow(d_), XInternAtom(d_, "_NET_CLIENT_LIST", False)))
            if (w == w_) return true;
        return false;
    }

private:
    Display* d_;
    Window w_ = 0;
};

// Docked beside another dock, the bar takes the edge when that dock is hidden while the bar runs,
// and gives it back when the dock comes back.
TEST_F(BarraReal, DocaDeNovoQuandoOutraDocaSomeOuVolta) {
    if (gerenciador_da_execucao().nome == "i3") GTEST_SKIP() << "i3 põe as docas numa área sua, fora da lista";
    OutraDoca doca;
    ASSERT_TRUE(esperar([&] { return doca.listada(); })) << "o gerenciador não listou a outra doca";
    registrar_appbar(estado_, ambiente_, id(), false);
    ASSERT_TRUE(esperar([&] { return barra_em({0, 27, 1920, 81}); })) << descrever_barra();
    doca.mostrar(false);
    EXPECT_TRUE(esperar([&] { return barra_em({0, 0, 1920, 54}); })) << descrever_barra();
    doca.mostrar(true);
    EXPECT_TRUE(esperar([&] { return barra_em({0, 27, 1920, 81}); })) << descrever_barra();
}

TEST_F(BarraReal, ModoQueEscondeReservaSoAFaixa) {
    aplicar_ocultacao(estado_, ambiente_, true, true, nucleo::ModoEsconder::Sempre);
    registrar_appbar(estado_, ambiente_, id(), false);
    EXPECT_TRUE(esperar([&] { return barra_em({0, 0, 1920, 2}); })) << descrever_barra();
    conferir_faixa_livre({0, 2, 1920, 1080}, false);
    // Shown again at full height over the windows, the reservation unchanged.
    aplicar_ocultacao(estado_, ambiente_, false, false, nucleo::ModoEsconder::Sempre);
    EXPECT_TRUE(esperar([&] { return barra_em({0, 0, 1920, 54}); })) << descrever_barra();
}

TEST_F(BarraReal, TelaCheiaEscondeEABarraVolta) {
    registrar_appbar(estado_, ambiente_, id(), false);
    ASSERT_TRUE(esperar([&] { return barra_em({0, 0, 1920, 54}); })) << descrever_barra();

    // Another process's game, going full screen.
    auto jogo = plataforma::JanelaX11Simples::criar("Jogo", "jogo", {200, 200, 800, 600},
                                                    static_cast<std::uint32_t>(::getppid()));
    ASSERT_TRUE(jogo);
    jogo->mostrar();
    jogo->pedir_tela_cheia(true);
    jogo->ativar();
    EXPECT_TRUE(esperar([&] {
        auto i = info_da_barra();
        return estado_.tela_cheia.load() && i && !i->visivel;
    })) << descrever_barra();
    EXPECT_TRUE(anotado("tela-cheia=true"));
    EXPECT_FALSE(estado_.barra_visivel.load());

    jogo->fechar();
    EXPECT_TRUE(esperar([&] { return !estado_.tela_cheia.load() && barra_em({0, 0, 1920, 54}); })) << descrever_barra();
    EXPECT_TRUE(anotado("tela-cheia=false"));
    conferir_faixa_livre({0, 54, 1920, 1080}, false);
}

// A launcher of the desktop's own in front (here a process whose program is
// named as Xfce's finder) counts as the Start menu: the bar is told, and told
// again when it closes.
TEST_F(BarraReal, LancadorDoDesktopEmFrenteContaComoMenuIniciar) {
    registrar_appbar(estado_, ambiente_, id(), false);
    ::PastaTemporaria tmp;
    const std::filesystem::path programa = *tmp / "xfce4-appfinder";
    std::filesystem::copy_file("/bin/sleep", programa);
    char arg0[] = "xfce4-appfinder";
    char arg1[] = "300";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, programa.c_str(), nullptr, nullptr, argv, environ), 0);
    auto lancador = plataforma::JanelaX11Simples::criar("Lançador", "xfce4-appfinder", {600, 300, 600, 400},
                                                        static_cast<std::uint32_t>(pid));
    ASSERT_TRUE(lancador);
    lancador->mostrar();
    lancador->ativar();
    EXPECT_TRUE(esperar([&] { return anotado("iniciar-aberto=true"); })) << descrever_barra();
    lancador->fechar();
    EXPECT_TRUE(esperar([&] { return anotado("iniciar-aberto=false"); })) << descrever_barra();
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST_F(BarraReal, MensagensDaJanela) {
    registrar_appbar(estado_, ambiente_, id(), true);
    const plataforma::Retangulo lugar{0, 1026, 1920, 1080};
    ASSERT_TRUE(esperar([&] { return barra_em(lugar); })) << descrever_barra();

    // The installer's request, sent by another copy of the program.
    auto& mensagens = plataforma::mensagens_do_sistema();
    mensagens.postar_ao_processo(static_cast<std::uint32_t>(::getpid()),
                                 mensagens.registrar("Trelvo.fechar-para-instalador"));
    EXPECT_TRUE(esperar([&] { return anotado("saída pedida"); }));

    // Another window activated, then asking for attention.
    auto outra = plataforma::JanelaX11Simples::criar("Outra", "outra", {300, 300, 400, 300},
                                                     static_cast<std::uint32_t>(::getppid()));
    ASSERT_TRUE(outra);
    outra->mostrar();
    outra->ativar();
    EXPECT_TRUE(esperar([&] { return anotado("ativada " + std::to_string(outra->id())); }));
    outra->pedir_atencao(true);
    EXPECT_TRUE(esperar([&] { return anotado("piscando " + std::to_string(outra->id())); }));
}

TEST_F(BarraReal, QuemMoveABarraAVeVoltar) {
    registrar_appbar(estado_, ambiente_, id(), true);
    const plataforma::Retangulo lugar{0, 1026, 1920, 1080};
    ASSERT_TRUE(esperar([&] { return barra_em(lugar); })) << descrever_barra();
    esperar([] { return false; }, 10);
    ASSERT_EQ(fixacoes_, 0) << "a barra voltou ao lugar sem ninguém tê-la movido";

    // Another program moves and shrinks it (a tiling manager may keep the
    // dock's place and take only the height).
    auto outro = plataforma::criar_janela_da_barra_x11(nullptr);
    ASSERT_TRUE(outro);
    movida_por_outro_ = true;
    outro->mover_por_cima(id(), {100, 100, 300, 30});
    EXPECT_TRUE(esperar([&] { return fixacoes_ > 0 && barra_em(lugar); })) << descrever_barra();
}

// The bar's own X connection is read by nobody: whatever it asked the server
// for would stay queued in it, one event per change of the desktop (every
// focus change, every window shown or closed), for as long as the bar runs.
TEST(JanelaDaBarraX11, ConexaoPropriaNaoGuardaAsMudancasDaAreaDeTrabalho) {
    auto barra = plataforma::JanelaX11Simples::criar("Trelvo", "trelvo", {0, 0, 200, 30});
    auto janela = plataforma::criar_janela_da_barra_x11(nullptr);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(barra && janela && d) << "sem display";
    janela->registrar_gancho_do_shell(barra->id());
    const Atom propriedade = XInternAtom(d, "_TRELVO_TESTE_MUDANCA", False);
    const auto mudar = [&](int vezes) {
        for (long i = 0; i < vezes; ++i)
            XChangeProperty(d, DefaultRootWindow(d), propriedade, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&i), 1);
        XSync(d, False);
        // Its next round trip reads whatever the server sent it meanwhile.
        EXPECT_TRUE(janela->mover_por_cima(barra->id(), {0, 0, 200, 30}));
    };
    mudar(200);  // the first buffers of Xlib and of the allocator
    const auto antes = static_cast<long long>(mallinfo2().uordblks);
    mudar(5000);
    const auto depois = static_cast<long long>(mallinfo2().uordblks);
    XDeleteProperty(d, DefaultRootWindow(d), propriedade);
    XCloseDisplay(d);
    EXPECT_LT(depois - antes, 64 * 1024) << "a conexão da barra guardou " << (depois - antes)
                                         << " bytes em 5000 mudanças da raiz";
}

// The watcher's view keeps its answers between cycles and drops them on the
// server's notices: after every change it answers as a view that reads it all
// again, and a cycle on a desktop where nothing changed sends no request.
TEST(AreaAcompanhada, RespondeComoALeituraDiretaESemPedidosQuandoNadaMuda) {
    auto direta = plataforma::abrir_area_de_trabalho_x11();
    auto acompanhada = plataforma::abrir_area_de_trabalho_x11_acompanhada();
    ASSERT_TRUE(direta && acompanhada) << "sem display";
    auto barra = plataforma::JanelaX11Simples::criar("Trelvo", "trelvo", {0, 0, 1920, 54});
    ASSERT_TRUE(barra);
    barra->mostrar();
    const auto pid_outro = static_cast<std::uint32_t>(::getppid());

    // What the watcher reads, as one text: the window in front with its
    // full-screen reading, the windows over the bar's strip and every window
    // of the stacking list.
    auto ler = [&](plataforma::AreaDeTrabalho& a) {
        std::string s;
        auto linha = [&](const plataforma::InfoJanela& j) {
            s += std::to_string(j.id) + " vis=" + std::to_string(j.visivel) + " min=" + std::to_string(j.minimizada) +
                 " max=" + std::to_string(j.maximizada) + " enc=" + std::to_string(j.encoberta) +
                 " pid=" + std::to_string(j.pid) + " classe=" + j.classe + " ret=" + descrever(j.retangulo) +
                 " mold=" + descrever(j.moldura) + "\n";
        };
        const auto f = a.janela_em_frente();
        s += "frente=" + (f ? std::to_string(*f) : std::string("nenhuma"));
        if (f) {
            s += " tela-cheia=" + std::to_string(leitura_de_tela_cheia(a, barra->id(), *f));
            s += " monitor=" + descrever(a.monitor_da_janela(*f)) + "\n";
            if (const auto i = a.info(*f)) linha(*i);
        }
        const auto pilha = a.janelas_de_cima_para_baixo();
        s += "sobre a faixa=" + std::to_string(procurar_janela_sobre_faixa(pilha, {0, 0, 1920, 54}, a.pid_proprio())) +
             " primario=" + descrever(a.monitor_primario()) + "\n";
        for (const auto& j : pilha) linha(j);
        return s;
    };
    // Waits for the desktop to settle (the direct reading the same for
    // 200 ms), then for the kept answers to agree with it.
    auto conferir = [&](const std::string& passo, const std::function<bool(const std::string&)>& pronto) {
        SCOPED_TRACE(passo);
        std::string antes;
        int iguais = 0;
        for (int i = 0; i < 250 && iguais < 10; ++i) {
            std::this_thread::sleep_for(20ms);
            const auto agora = ler(*direta);
            iguais = agora == antes && pronto(agora) ? iguais + 1 : 0;
            antes = agora;
        }
        ASSERT_GE(iguais, 10) << "a área de trabalho não assentou:\n" << antes;
        std::string lida;
        for (int i = 0; i < 50 && lida != antes; ++i) {
            lida = ler(*acompanhada);
            if (lida != antes) std::this_thread::sleep_for(20ms);
        }
        EXPECT_EQ(lida, antes);
    };
    auto em_frente = [](nucleo::IdJanela j) {
        return [j](const std::string& s) { return s.starts_with("frente=" + std::to_string(j) + " "); };
    };

    conferir("só a barra", [](const std::string&) { return true; });

    auto comum = plataforma::JanelaX11Simples::criar("Editor", "editor", {200, 200, 600, 400}, pid_outro);
    ASSERT_TRUE(comum);
    comum->mostrar();
    comum->ativar();
    conferir("janela comum em frente", em_frente(comum->id()));

    auto maximizada = plataforma::JanelaX11Simples::criar("Planilha", "planilha", {300, 300, 400, 300}, pid_outro);
    ASSERT_TRUE(maximizada);
    maximizada->maximizar();
    maximizada->mostrar();
    maximizada->ativar();
    conferir("janela maximizada em frente", em_frente(maximizada->id()));

    auto jogo = plataforma::JanelaX11Simples::criar("Jogo", "jogo", {200, 200, 800, 600}, pid_outro);
    ASSERT_TRUE(jogo);
    jogo->mostrar();
    jogo->pedir_tela_cheia(true);
    jogo->ativar();
    conferir("tela cheia em frente", [&](const std::string& s) {
        return em_frente(jogo->id())(s) && s.find("tela-cheia=1") != std::string::npos;
    });

    jogo->pedir_tela_cheia(false);
    conferir("fora da tela cheia", [](const std::string& s) { return s.find("tela-cheia=0") != std::string::npos; });

    jogo->fechar();
    maximizada->fechar();
    comum->ativar();
    conferir("janelas fechadas", em_frente(comum->id()));

    // Idle cycles of the watcher, the bar hiding under covering windows so
    // that the stacking list is read too.
    EstadoDaJanelaDaBarra estado;
    estado.janela_da_barra.store(barra->id());
    estado.barra_visivel.store(true);
    estado.modo_esconder.store(nucleo::ModoEsconder::Cobrindo);
    estado.retangulo_da_barra.gravar({0, 0, 1920, 54});
    auto pedidos_por_ciclo = [&](plataforma::AreaDeTrabalhoX11& a) {
        VigiaDaJanelaDaBarra vigia(
            estado, a, {}, [] {}, [] {});
        vigia.ciclo();
        // The least of a few tries: another client may change something.
        std::uint64_t menor = ~0ull;
        for (int i = 0; i < 5 && menor > 0; ++i) {
            std::this_thread::sleep_for(50ms);
            const auto antes = a.pedidos_enviados();
            vigia.ciclo();
            menor = std::min(menor, a.pedidos_enviados() - antes);
        }
        return menor;
    };
    const auto diretos = pedidos_por_ciclo(*direta);
    EXPECT_GT(diretos, 0u);
    EXPECT_EQ(pedidos_por_ciclo(*acompanhada), 0u) << "a leitura direta faz " << diretos << " pedidos por ciclo";
    std::cout << "pedidos por ciclo ocioso do vigia: " << diretos << " lendo tudo, " << pedidos_por_ciclo(*acompanhada)
              << " acompanhando\n";
}

// The view's notices, which the watcher sleeps on: a window of the desktop
// going full screen is one; a root property the view answers nothing about
// is not.
TEST(AreaAcompanhada, AvisaQuandoOQueRespondeMuda) {
    auto a = plataforma::abrir_area_de_trabalho_x11_acompanhada();
    ASSERT_TRUE(a) << "sem display";
    const auto esperar = [](const std::function<bool()>& condicao) {
        for (int i = 0; i < 250; ++i) {
            if (condicao()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    };
    auto jogo = plataforma::JanelaX11Simples::criar("Jogo", "jogo", {200, 200, 800, 600},
                                                    static_cast<std::uint32_t>(::getppid()));
    ASSERT_TRUE(jogo);
    jogo->mostrar();
    jogo->ativar();
    ASSERT_TRUE(esperar([&] { return a->janela_em_frente() == jogo->id(); })) << "a janela não veio para a frente";
    ASSERT_TRUE(a->info(jogo->id()));
    const int fd = a->descritor_de_avisos();
    ASSERT_GE(fd, 0);
    plataforma::EsperaCortavel espera;
    // Until the window manager is done with the window: no notice for a while.
    for (int i = 0; i < 100 && (espera.esperar(fd, 300ms) || a->tomar_avisos()); ++i) (void)a->tomar_avisos();

    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const long valor = 1;
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_TRELVO_TESTE", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&valor), 1);
    XSync(d, False);
    ASSERT_TRUE(espera.esperar(fd, 10s)) << "a mudança da raiz não chegou";
    EXPECT_FALSE(a->tomar_avisos());
    XCloseDisplay(d);

    jogo->pedir_tela_cheia(true);
    bool avisou = false;
    for (int i = 0; i < 50 && !avisou; ++i) avisou = espera.esperar(fd, 200ms) && a->tomar_avisos();
    EXPECT_TRUE(avisou);
    EXPECT_TRUE(esperar([&] {
        const auto i = a->info(jogo->id());
        return i && i->retangulo && i->retangulo->direita - i->retangulo->esquerda >= 1920;
    })) << "a janela não ficou em tela cheia";
}

// A closed window's id can stay named as the active one (a window manager
// may leave it there when its client quits): it is asked for once, not at
// every reading of the sleeping watcher, and read again once the desktop
// changed, since a client that connects later can be handed the same id.
TEST(AreaAcompanhada, JanelaFechadaNaoEPedidaDeNovoAteAAreaMudar) {
    auto a = plataforma::abrir_area_de_trabalho_x11_acompanhada();
    ASSERT_TRUE(a) << "sem display";
    const int fd = a->descritor_de_avisos();
    ASSERT_GE(fd, 0);
    plataforma::EsperaCortavel espera;
    (void)a->janela_em_frente();  // a round trip: the server watches for it from here
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 100, 100, 0, 0, 0);
    XDestroyWindow(d, w);
    XSync(d, False);
    XCloseDisplay(d);
    const auto id = static_cast<nucleo::IdJanela>(w);
    // The window's creation and end are themselves changes of the desktop,
    // as is what the window manager still does after the tests before: all
    // taken in first, so that none lands between the reads below.
    bool chegou = false;
    for (int i = 0; i < 50 && !chegou; ++i)
        chegou = a->tomar_avisos() || (espera.esperar(fd, 200ms) && a->tomar_avisos());
    ASSERT_TRUE(chegou) << "o fim da janela não chegou como aviso";
    for (int i = 0; i < 100 && espera.esperar(fd, 300ms); ++i) (void)a->tomar_avisos();

    EXPECT_FALSE(a->info(id));
    const auto antes = a->pedidos_enviados();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(a->info(id));
    EXPECT_EQ(a->pedidos_enviados() - antes, 0u) << "a janela fechada foi pedida de novo";

    // A new client, maybe handed the closed one's ids: its window is a
    // change of the desktop, after which the id is read again.
    Display* d2 = XOpenDisplay(nullptr);
    ASSERT_NE(d2, nullptr);
    const Window nova = XCreateSimpleWindow(d2, DefaultRootWindow(d2), 10, 10, 100, 100, 0, 0, 0);
    XSync(d2, False);
    bool avisou = false;
    for (int i = 0; i < 50 && !avisou; ++i)
        avisou = a->tomar_avisos() || (espera.esperar(fd, 200ms) && a->tomar_avisos());
    EXPECT_TRUE(avisou) << "a janela nova não chegou como aviso";
    const auto depois = a->pedidos_enviados();
    const auto lida = a->info(id);
    EXPECT_GT(a->pedidos_enviados() - depois, 0u) << "o id não foi lido de novo depois da mudança";
    EXPECT_EQ(lida.has_value(), nova == w) << (nova == w ? "o id voltou numa janela nova" : "o id segue fechado");
    EXPECT_TRUE(a->info(static_cast<nucleo::IdJanela>(nova)));
    XDestroyWindow(d2, nova);
    XCloseDisplay(d2);
}

// The desktop window (icons and wallpaper, as xfdesktop or a file manager
// draws it) covers the whole screen but is no application: not full screen,
// not over the bar's strip, while a plain window of the same size is.
TEST(AreaAcompanhada, AreaDeTrabalhoNaoEhTelaCheiaNemCobreAFaixa) {
    if (gerenciador_da_execucao().nome == "i3") GTEST_SKIP() << "i3 divide a tela entre as janelas: nenhuma a cobre";
    auto direta = plataforma::abrir_area_de_trabalho_x11();
    auto acompanhada = plataforma::abrir_area_de_trabalho_x11_acompanhada();
    ASSERT_TRUE(direta && acompanhada) << "sem display";
    auto barra = plataforma::JanelaX11Simples::criar("Trelvo", "trelvo", {0, 0, 1920, 54});
    ASSERT_TRUE(barra);
    barra->mostrar();
    const auto pid_outro = static_cast<std::uint32_t>(::getppid());
    auto fundo = plataforma::JanelaX11Simples::criar("Área de trabalho", "xfdesktop", {0, 0, 1920, 1080}, pid_outro);
    auto comum = plataforma::JanelaX11Simples::criar("Jogo", "jogo", {0, 0, 1920, 1080}, pid_outro);
    ASSERT_TRUE(fundo && comum);
    {
        Display* d = XOpenDisplay(nullptr);
        ASSERT_NE(d, nullptr);
        const Atom tipo = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
        XChangeProperty(d, static_cast<Window>(fundo->id()), XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&tipo), 1);
        XCloseDisplay(d);
    }
    fundo->mostrar();
    comum->mostrar();
    for (plataforma::AreaDeTrabalhoX11* a : {direta.get(), acompanhada.get()}) {
        auto cobre = [&](nucleo::IdJanela id) {
            const auto i = a->info(id);
            return i && i->visivel && i->pid == pid_outro && i->moldura && i->moldura->esquerda <= 0 &&
                   i->moldura->direita >= 1920 && i->moldura->base >= 1080;
        };
        ASSERT_TRUE(::teste::esperar_ate([&] { return cobre(fundo->id()) && cobre(comum->id()); }, 10s))
            << "as janelas não cobriram a tela";
        EXPECT_FALSE(leitura_de_tela_cheia(*a, barra->id(), fundo->id()));
        EXPECT_TRUE(leitura_de_tela_cheia(*a, barra->id(), comum->id()));
        std::vector<plataforma::InfoJanela> pilha;
        for (const auto& j : a->janelas_de_cima_para_baixo())
            if (j.id != comum->id()) pilha.push_back(j);
        EXPECT_FALSE(procurar_janela_sobre_faixa(pilha, {0, 0, 1920, 54}, a->pid_proprio()));
    }
}

}  // namespace
}  // namespace trelvo::barra
