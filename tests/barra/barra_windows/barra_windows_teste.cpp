#include "barra/barra_windows/barra_windows.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ferramentas/apoio.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/falsos/barra_tarefas_simulada.hpp"
#include "plataforma/falsos/processos_falsos.hpp"

using namespace trelvo;
using namespace trelvo::barra;
using teste::esperar_ate;
using Foto = plataforma::BarraTarefasSimulada::Foto;

namespace {

// The simulated taskbar with hooks that run just before an operation, to
// place another thread's work in the middle of ours.
class BarraComGatilho : public plataforma::BarraTarefas {
public:
    explicit BarraComGatilho(std::filesystem::path a) : real_(std::move(a)) {}
    std::function<void()> antes_de_definir, antes_de_esconder;
    bool existe() override { return real_.existe(); }
    std::optional<std::int64_t> ler_estado() override { return real_.ler_estado(); }
    void definir_estado(std::int64_t e) override {
        disparar(antes_de_definir);
        real_.definir_estado(e);
    }
    void mostrar_todas() override { real_.mostrar_todas(); }
    void esconder_primaria() override {
        disparar(antes_de_esconder);
        real_.esconder_primaria();
    }
    bool primaria_visivel() override { return real_.primaria_visivel(); }

private:
    static void disparar(std::function<void()>& f) {
        if (auto g = std::exchange(f, nullptr)) g();
    }
    plataforma::BarraTarefasSimulada real_;
};

// A taskbar that sends notices of its changes, as the other docks on X do: the keeper waits
// on it. Once retired (the taskbar taken down at the process's end) any call is counted.
class BarraQueAvisa final : public BarraComGatilho {
public:
    using BarraComGatilho::BarraComGatilho;
    bool avisa_mudancas() override { return true; }
    void esperar_mudanca(std::chrono::milliseconds ate) override {
        std::unique_lock lk(m_);
        ++esperas_;
        if (aposentada_) ++depois_de_aposentada_;
        cv_.wait_for(lk, ate, [this] { return acordada_; });
        acordada_ = false;
    }
    void acordar() override {
        std::lock_guard lk(m_);
        acordada_ = true;
        cv_.notify_all();
    }
    void aposentar(bool a) {
        std::lock_guard lk(m_);
        aposentada_ = a;
    }
    int esperas() {
        std::lock_guard lk(m_);
        return esperas_;
    }
    int depois_de_aposentada() {
        std::lock_guard lk(m_);
        return depois_de_aposentada_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool acordada_ = false, aposentada_ = false;
    int esperas_ = 0, depois_de_aposentada_ = 0;
};

class BarraWindowsTeste : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LOCALAPPDATA", tmp_->c_str(), 1);
        plataforma::BarraTarefasSimulada::criar(arq_barra_, 2, true, 1);
    }
    std::unique_ptr<BarraWindows> criar(plataforma::BarraTarefas* barra = nullptr, std::filesystem::path estado = {}) {
        OpcoesBarraWindows op;
        op.barra = barra ? barra : &simulada_;
        op.processos = &processos_;
        if (estado.empty()) estado = arq_estado_;
        op.caminho_estado = [estado] { return std::optional(estado); };
        op.programa_guardiao = [] { return std::optional<std::filesystem::path>("/opt/trelvo/trelvo-guardiao"); };
        op.intervalo_mantenedor = std::chrono::hours(1);
        return std::make_unique<BarraWindows>(op);
    }
    Foto foto() { return plataforma::BarraTarefasSimulada::ler(arq_barra_); }
    std::string log() { return teste::ler_arquivo(*tmp_ / "Trelvo" / "trelvo.log"); }
    std::vector<std::string> mudancas() {
        // Calls that change the taskbar (reads left out).
        std::vector<std::string> v;
        for (auto& c : foto().chamadas)
            if (c.find("ler_estado") == std::string::npos) v.push_back(c.substr(c.find(' ') + 1));
        return v;
    }

    teste::PastaTemporaria tmp_;
    std::filesystem::path arq_barra_ = *tmp_ / "barra.json";
    std::filesystem::path arq_estado_ = *tmp_ / "dados" / "barra-windows.estado";
    plataforma::BarraTarefasSimulada simulada_{arq_barra_};
    trelvo::plataforma::ProcessosFalsos processos_;
};

}  // namespace

TEST(EstadoSalvo, LeituraDoTexto) {
    struct Caso {
        const char* texto;
        std::optional<std::int64_t> valor;
    } casos[] = {
        {"3", 3},
        {" 3 \r\n", 3},
        {"\t+3\n", 3},
        {"-5", -5},
        {"0", 0},
        {"3a", std::nullopt},
        {"", std::nullopt},
        {"  \n", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"3 4", std::nullopt},
        {"0x3", std::nullopt},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(interpretar_estado_salvo(c.texto), c.valor) << '"' << c.texto << '"';
}

TEST_F(BarraWindowsTeste, AutoDuasVezesGuardaOMesmoEstadoELancaOGuardiaoUmaVez) {
    auto bw = criar();
    bw->aplicar(nucleo::ModoBarraWindows::Auto);
    bw->aplicar(nucleo::ModoBarraWindows::Auto);
    EXPECT_EQ(teste::ler_arquivo(arq_estado_), "2");
    auto f = foto();
    EXPECT_EQ(f.estado, 3);  // prior state plus auto-hide
    EXPECT_TRUE(f.visivel);
    ASSERT_EQ(processos_.iniciados.size(), 1u);
    EXPECT_EQ(processos_.iniciados[0].first, "/opt/trelvo/trelvo-guardiao");
    EXPECT_EQ(processos_.iniciados[0].second, (std::vector<std::string>{"--lancar-guardiao", "100", "2"}));
    EXPECT_TRUE(bw->alterada);
    EXPECT_FALSE(bw->oculta_ligada);
    EXPECT_NE(log().find("outros painéis da tela: modo Auto (estado original 2)"), std::string::npos);
    // Written through a temporary: nothing is left beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(arq_estado_.parent_path()), {}), 1);
}

// A taskbar with no auto-hide to turn on (the other docks on X): "auto" gives it back as
// "manter" does, and says so once.
TEST_F(BarraWindowsTeste, AutoSemOcultacaoAutomaticaDeixaComoEstaEDizUmaVez) {
    class SemAuto final : public BarraComGatilho {
    public:
        using BarraComGatilho::BarraComGatilho;
        bool serve_auto_ocultar() override { return false; }
    } sem_auto(arq_barra_);
    auto bw = criar(&sem_auto);
    bw->aplicar(nucleo::ModoBarraWindows::Oculta);
    EXPECT_FALSE(foto().visivel);
    bw->aplicar(nucleo::ModoBarraWindows::Auto);
    bw->aplicar(nucleo::ModoBarraWindows::Auto);
    const auto f = foto();
    EXPECT_TRUE(f.visivel);
    EXPECT_EQ(f.estado, 2);  // its own state back
    EXPECT_FALSE(std::filesystem::exists(arq_estado_));
    EXPECT_FALSE(bw->alterada);
    EXPECT_FALSE(bw->oculta_ligada);
    EXPECT_EQ(teste::ocorrencias(log(), "não há ocultação automática para ligar"), 1u);
}

TEST_F(BarraWindowsTeste, OcultaDepoisAutoMostraAsBarrasEGuardaOPrimeiroEstado) {
    auto bw = criar();
    bw->aplicar(nucleo::ModoBarraWindows::Oculta);
    auto f = foto();
    EXPECT_FALSE(f.visivel);
    EXPECT_EQ(f.estado, 3);
    EXPECT_TRUE(bw->oculta_ligada);
    EXPECT_TRUE(bw->mantenedor_iniciado);

    bw->aplicar(nucleo::ModoBarraWindows::Auto);
    f = foto();
    EXPECT_TRUE(f.visivel);
    EXPECT_EQ(f.secundarias, std::vector<bool>{true});
    EXPECT_EQ(f.estado, 3);
    EXPECT_FALSE(bw->oculta_ligada);
    EXPECT_EQ(teste::ler_arquivo(arq_estado_), "2");

    // The keeper no longer hides it.
    plataforma::BarraTarefasSimulada::definir_visivel(arq_barra_, true);
    bw->passo_do_mantenedor();
    EXPECT_TRUE(foto().visivel);
}

TEST_F(BarraWindowsTeste, ManterRestauraEApagaOArquivo) {
    auto bw = criar();
    bw->aplicar(nucleo::ModoBarraWindows::Oculta);
    bw->aplicar(nucleo::ModoBarraWindows::Manter);
    auto f = foto();
    EXPECT_TRUE(f.visivel);
    EXPECT_EQ(f.estado, 2);
    EXPECT_FALSE(std::filesystem::exists(arq_estado_));
    EXPECT_FALSE(bw->alterada);
    EXPECT_FALSE(bw->oculta_ligada);
    EXPECT_NE(log().find("restaurar outros painéis da tela (estado 2)"), std::string::npos);
}

TEST_F(BarraWindowsTeste, ManterSemArquivoNaoMexeEmNada) {
    auto bw = criar();
    plataforma::BarraTarefasSimulada::definir_visivel(arq_barra_, false);
    bw->aplicar(nucleo::ModoBarraWindows::Manter);
    EXPECT_TRUE(foto().chamadas.empty());
    EXPECT_FALSE(foto().visivel);
    EXPECT_TRUE(processos_.iniciados.empty());
}

TEST_F(BarraWindowsTeste, ArquivoDeUmaExecucaoQueCaiuGuardaOEstadoOriginal) {
    // A crashed run left the taskbar auto-hidden and its prior state on disk.
    teste::escrever_arquivo(arq_estado_, " 0\n");
    plataforma::BarraTarefasSimulada::criar(arq_barra_, 1, true, 0);
    auto bw = criar();
    bw->aplicar(nucleo::ModoBarraWindows::Auto);
    EXPECT_EQ(teste::ler_arquivo(arq_estado_), "0");
    bw->restaurar();
    EXPECT_EQ(foto().estado, 0);
    EXPECT_FALSE(std::filesystem::exists(arq_estado_));
}

TEST_F(BarraWindowsTeste, SemBarraDoWindowsOEstadoEZero) {
    std::filesystem::remove(arq_barra_);
    auto bw = criar();
    bw->aplicar(nucleo::ModoBarraWindows::Oculta);
    EXPECT_EQ(teste::ler_arquivo(arq_estado_), "0");
    bw->passo_do_mantenedor();
    bw->restaurar();
    EXPECT_FALSE(std::filesystem::exists(arq_estado_));
    EXPECT_FALSE(std::filesystem::exists(arq_barra_));
}

TEST_F(BarraWindowsTeste, EstadoQueNaoPodeSerGravadoDeixaABarraComoEsta) {
    // The data folder's place is taken by a file: the state can't be saved.
    teste::escrever_arquivo(*tmp_ / "ocupado", "x");
    auto bw = criar(nullptr, *tmp_ / "ocupado" / "barra-windows.estado");
    for (auto modo : {nucleo::ModoBarraWindows::Auto, nucleo::ModoBarraWindows::Oculta}) {
        bw->aplicar(modo);
        EXPECT_TRUE(mudancas().empty());
        auto f = foto();
        EXPECT_TRUE(f.visivel);
        EXPECT_EQ(f.estado, 2);
        EXPECT_FALSE(bw->alterada);
        EXPECT_FALSE(bw->oculta_ligada);
    }
    EXPECT_TRUE(processos_.iniciados.empty());
    EXPECT_NE(log().find("\"nivel\":\"erro\",\"origem\":\"barra-windows\""), std::string::npos);
}

TEST_F(BarraWindowsTeste, MantenedorEscondeDeNovoABarraQueReapareceu) {
    auto bw = criar();
    bw->aplicar(nucleo::ModoBarraWindows::Oculta);
    plataforma::BarraTarefasSimulada::definir_visivel(arq_barra_, true);
    bw->passo_do_mantenedor();
    EXPECT_FALSE(foto().visivel);
}

TEST_F(BarraWindowsTeste, ThreadDoMantenedorEscondeABarra) {
    OpcoesBarraWindows op;
    op.barra = &simulada_;
    op.processos = &processos_;
    op.caminho_estado = [this] { return std::optional(arq_estado_); };
    op.programa_guardiao = [] { return std::optional<std::filesystem::path>(); };
    op.intervalo_mantenedor = std::chrono::milliseconds(10);
    BarraWindows bw(op);
    bw.aplicar(nucleo::ModoBarraWindows::Oculta);
    plataforma::BarraTarefasSimulada::definir_visivel(arq_barra_, true);
    EXPECT_TRUE(esperar_ate([&] { return !foto().visivel; }, std::chrono::seconds(5)));
    bw.restaurar();
    EXPECT_TRUE(foto().visivel);
}

// Another thread's restore placed in the middle of our operation must not be
// undone by what our operation does next.
TEST_F(BarraWindowsTeste, RestauracaoNoMeioNaoEDesfeita) {
    struct Caso {
        const char* nome;
        bool pelo_mantenedor;  // else in the middle of an apply
    } casos[] = {{"mantenedor", true}, {"aplicar", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        plataforma::BarraTarefasSimulada::criar(arq_barra_, 2, true, 1);
        std::filesystem::remove(arq_estado_);
        BarraComGatilho gatilho(arq_barra_);
        auto bw = criar(&gatilho);
        bw->mantenedor_iniciado = true;  // steps are driven by hand here
        trelvo::nucleo::Trabalhador restaurador("restaurador", "teste");
        std::atomic<bool> restaurou{false};
        auto no_meio = [&] {
            ASSERT_TRUE(restaurador.iniciar([&] {
                bw->restaurar();
                restaurou = true;
            }));
            // Give it every chance to run to the end; with the lock it can't.
            esperar_ate([&] { return restaurou.load(); }, std::chrono::milliseconds(300));
        };
        if (c.pelo_mantenedor) {
            bw->aplicar(nucleo::ModoBarraWindows::Oculta);
            plataforma::BarraTarefasSimulada::definir_visivel(arq_barra_, true);
            gatilho.antes_de_esconder = no_meio;
            bw->passo_do_mantenedor();
        } else {
            gatilho.antes_de_definir = no_meio;
            bw->aplicar(nucleo::ModoBarraWindows::Oculta);
        }
        restaurador.parar();
        auto f = foto();
        EXPECT_TRUE(f.visivel);
        EXPECT_EQ(f.estado, 2);
        EXPECT_FALSE(std::filesystem::exists(arq_estado_));
        EXPECT_FALSE(bw->oculta_ligada);
    }
}

TEST_F(BarraWindowsTeste, RestauracaoDePanicoNaoEsperaATrava) {
    auto bw = criar();
    bw->aplicar(nucleo::ModoBarraWindows::Oculta);
    std::lock_guard preso(bw->trava());  // the failing thread held it
    bw->restaurar_no_panico();
    auto f = foto();
    EXPECT_TRUE(f.visivel);
    EXPECT_EQ(f.estado, 2);
    EXPECT_FALSE(bw->oculta_ligada);
    EXPECT_FALSE(std::filesystem::exists(arq_estado_));
}

// Each way the taskbar is given back, the exit's included (the mode cleared first, then the
// saved state or a plain show), ends the keeper before it returns: the taskbar it waits on is
// taken down with the process, and a keeper still waiting there would run on freed memory. A
// later "oculta" has a keeper again.
TEST_F(BarraWindowsTeste, DevolverABarraEncerraOMantenedorEOcultaDeNovoTemOutro) {
    const struct Caso {
        const char* nome;
        std::function<void(BarraWindows&)> devolver;
    } casos[] = {
        {"restaurar", [](BarraWindows& bw) { bw.restaurar(); }},
        {"manter", [](BarraWindows& bw) { bw.aplicar(nucleo::ModoBarraWindows::Manter); }},
        {"saída com o estado salvo",
         [](BarraWindows& bw) {
             bw.oculta_ligada = false;
             bw.restaurar_estado(2);
         }},
        {"saída sem estado salvo",
         [](BarraWindows& bw) {
             bw.oculta_ligada = false;
             bw.mostrar_barras(true);
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        plataforma::BarraTarefasSimulada::criar(arq_barra_, 2, true, 1);
        std::filesystem::remove(arq_estado_);
        BarraQueAvisa barra(arq_barra_);
        OpcoesBarraWindows op;
        op.barra = &barra;
        op.processos = &processos_;
        op.caminho_estado = [this] { return std::optional(arq_estado_); };
        op.programa_guardiao = [] { return std::optional<std::filesystem::path>(); };
        // With no notice the keeper comes back to the taskbar at once, again and again.
        op.intervalo_sem_aviso = std::chrono::milliseconds(1);
        BarraWindows bw(op);
        bw.aplicar(nucleo::ModoBarraWindows::Oculta);
        ASSERT_TRUE(esperar_ate([&] { return barra.esperas() >= 2; }, std::chrono::seconds(10)));

        c.devolver(bw);
        barra.aposentar(true);
        EXPECT_TRUE(foto().visivel);
        // A keeper left running comes back within a millisecond or so; give it far longer.
        EXPECT_FALSE(esperar_ate([&] { return barra.depois_de_aposentada() > 0; }, std::chrono::milliseconds(300)))
            << "the keeper still waits on the taskbar after it was given back";

        barra.aposentar(false);
        bw.aplicar(nucleo::ModoBarraWindows::Oculta);
        EXPECT_FALSE(foto().visivel);
        plataforma::BarraTarefasSimulada::definir_visivel(arq_barra_, true);
        barra.acordar();
        EXPECT_TRUE(esperar_ate([&] { return !foto().visivel; }, std::chrono::seconds(10)))
            << "no keeper hides the taskbar under the second \"oculta\"";
        bw.restaurar();
    }
}
