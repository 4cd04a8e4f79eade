// Keep-awake and the power actions against a fake logind, screen saver and
// session manager on a private D-Bus daemon: nothing here reaches the
// machine's own buses, so no real power action can ever run.
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ferramentas/barramento_de_teste.hpp"
#include "nucleo/log.hpp"
#include "plataforma/gio/ferramentas_gio.hpp"

using namespace trelvo::plataforma;
using namespace std::chrono_literals;
using teste_dbus::BarramentoDeTeste;
using teste_dbus::esperar_ate;
using teste_dbus::Servico;

namespace {

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new BarramentoDeTeste);

// What the fake services were asked, as "Method args".
struct Registro {
    std::mutex m;
    std::vector<std::string> chamadas;
    bool calar = false;       // leave calls unanswered
    bool recusar = false;     // answer with an error
    std::vector<int> travas;  // logind's ends of the handed-out locks
    std::vector<GDBusMethodInvocation*> caladas;
    std::map<std::string, std::string> pode;  // logind's CanX answers
    ~Registro() {
        for (int fd : travas) ::close(fd);
        for (auto* i : caladas) g_object_unref(i);
    }
    std::vector<std::string> lista() {
        std::lock_guard lk(m);
        return chamadas;
    }
};

bool responder_ou_nao(Registro* r, GDBusMethodInvocation* inv) {
    if (r->calar) {
        r->caladas.push_back(static_cast<GDBusMethodInvocation*>(g_object_ref(inv)));
        return false;
    }
    if (r->recusar) {
        g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.AccessDenied",
                                                   "recusado pelo teste");
        return false;
    }
    return true;
}

void logind(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* metodo, GVariant* p,
            GDBusMethodInvocation* inv, gpointer dados) {
    auto* r = static_cast<Registro*>(dados);
    std::lock_guard lk(r->m);
    gchar* args = g_variant_print(p, FALSE);
    r->chamadas.push_back(std::string(metodo) + " " + args);
    g_free(args);
    if (!responder_ou_nao(r, inv)) return;
    if (std::string_view(metodo).starts_with("Can")) {
        g_dbus_method_invocation_return_value(inv, g_variant_new("(s)", r->pode[metodo].c_str()));
        return;
    }
    if (std::string(metodo) != "Inhibit") {
        g_dbus_method_invocation_return_value(inv, nullptr);
        return;
    }
    // Like logind: the caller holds one end; the lock lasts until every copy of it is closed.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    GUnixFDList* lista = g_unix_fd_list_new();
    const gint indice = g_unix_fd_list_append(lista, fds[1], nullptr);
    ::close(fds[1]);
    r->travas.push_back(fds[0]);
    g_dbus_method_invocation_return_value_with_unix_fd_list(inv, g_variant_new("(h)", indice), lista);
    g_object_unref(lista);
}

void protetor(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* metodo, GVariant* p,
              GDBusMethodInvocation* inv, gpointer dados) {
    auto* r = static_cast<Registro*>(dados);
    std::lock_guard lk(r->m);
    gchar* args = g_variant_print(p, FALSE);
    r->chamadas.push_back(std::string(metodo) + " " + args);
    g_free(args);
    if (!responder_ou_nao(r, inv)) return;
    if (std::string(metodo) == "Inhibit")
        g_dbus_method_invocation_return_value(inv,
                                              g_variant_new("(u)", 41u + static_cast<guint32>(r->chamadas.size())));
    else g_dbus_method_invocation_return_value(inv, nullptr);
}

const GDBusInterfaceVTable kLogind{logind, nullptr, nullptr, {}};
const GDBusInterfaceVTable kProtetor{protetor, nullptr, nullptr, {}};
const GDBusInterfaceVTable kSessao{protetor, nullptr, nullptr, {}};

constexpr const char* kXmlLogind = R"(<node><interface name="org.freedesktop.login1.Manager">
  <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="h" direction="out"/></method>
  <method name="PowerOff"><arg type="b" direction="in"/></method>
  <method name="Reboot"><arg type="b" direction="in"/></method>
  <method name="Suspend"><arg type="b" direction="in"/></method>
  <method name="CanPowerOff"><arg type="s" direction="out"/></method>
  <method name="CanReboot"><arg type="s" direction="out"/></method>
  <method name="CanSuspend"><arg type="s" direction="out"/></method>
</interface></node>)";
constexpr const char* kXmlProtetor = R"(<node><interface name="org.freedesktop.ScreenSaver">
  <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="out"/></method>
  <method name="UnInhibit"><arg type="u" direction="in"/></method>
</interface></node>)";
constexpr const char* kXmlSessao = R"(<node><interface name="org.gnome.SessionManager">
  <method name="Logout"><arg type="u" direction="in"/></method>
</interface></node>)";

struct Pares {
    Registro logind, protetor, sessao;
    std::unique_ptr<Servico> s_logind, s_protetor, s_sessao;
    void subir_logind() {
        s_logind = std::make_unique<Servico>("org.freedesktop.login1", "/org/freedesktop/login1", kXmlLogind, &kLogind,
                                             &logind);
    }
    void subir_protetor() {
        s_protetor = std::make_unique<Servico>("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                               kXmlProtetor, &kProtetor, &protetor);
    }
    void subir_sessao() {
        s_sessao = std::make_unique<Servico>("org.gnome.SessionManager", "/org/gnome/SessionManager", kXmlSessao,
                                             &kSessao, &sessao);
    }
};

EnderecosDbus enderecos(std::chrono::milliseconds limite = 2000ms) {
    return {BarramentoDeTeste::endereco, BarramentoDeTeste::endereco, limite};
}

// Whether logind's end of a lock saw every holder close it.
// Whether the lock's other end was closed; a release is awaited a moment (the
// close travels through the kernel), a hold is read at once.
bool trava_solta(int fd, int espera_ms = 2000) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, espera_ms) == 1 && (p.revents & (POLLIN | POLLHUP));
}

TEST(ManterAcordadoNoBarramento, SeguraAsDuasTravasSoltaEDeNovoEAoSairDoPrograma) {
    Pares p;
    p.subir_logind();
    p.subir_protetor();
    auto inibidor = criar_inibidor_dbus(enderecos());
    ASSERT_TRUE(inibidor->segurar());
    EXPECT_EQ(p.logind.lista(),
              (std::vector<std::string>{"Inhibit ('idle:sleep', 'Trelvo', 'Manter acordado', 'block')"}));
    EXPECT_EQ(p.protetor.lista(), (std::vector<std::string>{"Inhibit ('Trelvo', 'Manter acordado')"}));
    ASSERT_EQ(p.logind.travas.size(), 1u);
    EXPECT_FALSE(trava_solta(p.logind.travas[0], 0));

    // Holding twice takes nothing more.
    ASSERT_TRUE(inibidor->segurar());
    EXPECT_EQ(p.logind.lista().size(), 1u);
    EXPECT_EQ(p.protetor.lista().size(), 1u);

    inibidor->soltar();
    EXPECT_TRUE(trava_solta(p.logind.travas[0]));
    EXPECT_EQ(p.protetor.lista().back(), "UnInhibit (42,)");
    inibidor->soltar();
    EXPECT_EQ(p.protetor.lista().size(), 2u);

    // Held again, then the program ends with it held: both holds go.
    ASSERT_TRUE(inibidor->segurar());
    ASSERT_EQ(p.logind.travas.size(), 2u);
    EXPECT_FALSE(trava_solta(p.logind.travas[1], 0));
    inibidor.reset();
    EXPECT_TRUE(trava_solta(p.logind.travas[1]));
    EXPECT_EQ(p.protetor.lista().back(), "UnInhibit (44,)");
}

TEST(ManterAcordadoNoBarramento, UmaMetadeBastaSemNenhumaFalhaComAsDuasRazoes) {
    {
        Pares p;
        p.subir_protetor();
        auto inibidor = criar_inibidor_dbus(enderecos());
        EXPECT_TRUE(inibidor->segurar());
        EXPECT_EQ(p.protetor.lista().size(), 1u);
    }
    {
        Pares p;
        p.subir_logind();
        auto inibidor = criar_inibidor_dbus(enderecos());
        EXPECT_TRUE(inibidor->segurar());
        ASSERT_EQ(p.logind.travas.size(), 1u);
        inibidor.reset();
        EXPECT_TRUE(trava_solta(p.logind.travas[0]));
    }
    {
        Pares p;
        auto inibidor = criar_inibidor_dbus(enderecos());
        const trelvo::nucleo::Status s = inibidor->segurar();
        ASSERT_FALSE(s);
        EXPECT_NE(s.erro().find("logind: "), std::string::npos) << s.erro();
        EXPECT_NE(s.erro().find("protetor de tela: "), std::string::npos) << s.erro();
    }
    {
        // A logind that never answers fails within the time limit; the screen saver still holds.
        Pares p;
        p.logind.calar = true;
        p.subir_logind();
        p.subir_protetor();
        auto inibidor = criar_inibidor_dbus(enderecos(300ms));
        const auto inicio = std::chrono::steady_clock::now();
        EXPECT_TRUE(inibidor->segurar());
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, 3s);
        EXPECT_EQ(p.protetor.lista().size(), 1u);
    }
}

TEST(AcoesDeEnergiaNoBarramento, CadaAcaoChegaAoServicoFalsoComSeusArgumentos) {
    Pares p;
    p.subir_logind();
    p.subir_sessao();
    const struct {
        AcaoDeEnergia acao;
        Registro* servico;
        const char* chamada;
    } casos[] = {
        {AcaoDeEnergia::desligar, &p.logind, "PowerOff (false,)"},
        {AcaoDeEnergia::reiniciar, &p.logind, "Reboot (false,)"},
        {AcaoDeEnergia::suspender, &p.logind, "Suspend (false,)"},
        {AcaoDeEnergia::sair_da_conta, &p.sessao, "Logout (1,)"},
    };
    for (const auto& c : casos) {
        EXPECT_TRUE(acao_de_energia(c.acao, enderecos())) << c.chamada;
        EXPECT_EQ(c.servico->lista().back(), c.chamada);
    }
    EXPECT_EQ(p.logind.lista().size(), 3u);
    EXPECT_EQ(p.sessao.lista().size(), 1u);

    p.logind.recusar = true;
    const trelvo::nucleo::Status s = acao_de_energia(AcaoDeEnergia::suspender, enderecos());
    ASSERT_FALSE(s);
    EXPECT_EQ(s.erro(), "recusado pelo teste");
}

TEST(AcoesDeEnergiaNoBarramento, SemOServicoOuSemResposta) {
    Pares p;
    const trelvo::nucleo::Status sem = acao_de_energia(AcaoDeEnergia::sair_da_conta, enderecos());
    ASSERT_FALSE(sem);
    EXPECT_NE(sem.erro().find("org.gnome.SessionManager"), std::string::npos) << sem.erro();

    p.logind.calar = true;
    p.subir_logind();
    const auto inicio = std::chrono::steady_clock::now();
    const trelvo::nucleo::Status calado = acao_de_energia(AcaoDeEnergia::desligar, enderecos(300ms));
    ASSERT_FALSE(calado);
    EXPECT_EQ(calado.erro(), "o serviço não respondeu a tempo");
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 3s);
}

// What the session can do comes from logind's answers and the session
// manager's presence; without them nothing is offered, and asking runs nothing.
TEST(AcoesDeEnergiaNoBarramento, DisponiveisPeloQueOLogindResponde) {
    {
        Pares p;
        auto r = energia_disponivel(AcaoDeEnergia::desligar, enderecos(300ms));
        ASSERT_FALSE(r.ok()) << "no logind on the bus is an error with its reason";
        EXPECT_NE(r.erro().find("CanPowerOff"), std::string::npos) << r.erro();
        auto sair = energia_disponivel(AcaoDeEnergia::sair_da_conta, enderecos(300ms));
        ASSERT_TRUE(sair.ok()) << sair.erro();
        EXPECT_FALSE(sair.valor());
    }
    Pares p;
    p.logind.pode = {{"CanPowerOff", "no"}, {"CanReboot", "yes"}, {"CanSuspend", "challenge"}};
    p.subir_logind();
    p.subir_sessao();
    const struct {
        AcaoDeEnergia acao;
        bool pode;
    } casos[] = {{AcaoDeEnergia::desligar, false},
                 {AcaoDeEnergia::reiniciar, true},
                 {AcaoDeEnergia::suspender, true},
                 {AcaoDeEnergia::sair_da_conta, true}};
    for (const auto& c : casos) {
        auto r = energia_disponivel(c.acao, enderecos());
        ASSERT_TRUE(r.ok()) << r.erro();
        EXPECT_EQ(r.valor(), c.pode) << static_cast<int>(c.acao);
    }
    {
        std::lock_guard lk(p.logind.m);
        p.logind.pode["CanReboot"] = "na";
    }
    EXPECT_FALSE(energia_disponivel(AcaoDeEnergia::reiniciar, enderecos()).valor());
    for (const auto& l : p.logind.lista()) EXPECT_TRUE(l.starts_with("Can")) << "only asked: " << l;
    EXPECT_TRUE(p.sessao.lista().empty());
}

// Signing out goes to whichever session manager runs this session: GNOME's
// (also Cinnamon's and MATE's), Xfce's, KDE's shutdown service or its older
// ksmserver call. Stand-ins on the private bus record the call; a KDE
// shutdown service without ksmserver running is not this session's.
constexpr const char* kXmlXfce = R"(<node><interface name="org.xfce.Session.Manager">
  <method name="Logout"><arg type="b" direction="in"/><arg type="b" direction="in"/></method>
</interface></node>)";
constexpr const char* kXmlKsmserver = R"(<node><interface name="org.kde.KSMServerInterface">
  <method name="logout"><arg type="i" direction="in"/><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
</interface></node>)";
constexpr const char* kXmlShutdown = R"(<node><interface name="org.kde.Shutdown">
  <method name="logout"/>
</interface></node>)";

TEST(AcoesDeEnergiaNoBarramento, SairDaContaPeloGerenteDaSessao) {
    struct Caso {
        const char* nome;
        bool gnome, xfce, ksmserver, shutdown;
        const char* quem;  // the stand-in that must get the call, "" for none
        const char* chamada;
    };
    const Caso casos[] = {
        {"GNOME", true, false, false, false, "gnome", "Logout (1,)"},
        {"Xfce", false, true, false, false, "xfce", "Logout (false, true)"},
        {"Plasma", false, false, true, true, "shutdown", "logout ()"},
        {"Plasma antigo", false, false, true, false, "ksmserver", "logout (0, 0, 0)"},
        {"só o serviço de desligar do KDE", false, false, false, true, "", ""},
        {"nenhum", false, false, false, false, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The stand-ins of the case before have left the bus.
        ASSERT_TRUE(esperar_ate([] {
            for (const char* n :
                 {"org.gnome.SessionManager", "org.xfce.SessionManager", "org.kde.ksmserver", "org.kde.Shutdown"})
                if (servico_da_sessao(n, enderecos())) return false;
            return true;
        }));
        std::map<std::string, Registro> r;
        std::vector<std::unique_ptr<Servico>> servicos;
        if (c.gnome)
            servicos.push_back(std::make_unique<Servico>("org.gnome.SessionManager", "/org/gnome/SessionManager",
                                                         kXmlSessao, &kSessao, &r["gnome"]));
        if (c.xfce)
            servicos.push_back(std::make_unique<Servico>("org.xfce.SessionManager", "/org/xfce/SessionManager",
                                                         kXmlXfce, &kSessao, &r["xfce"]));
        if (c.ksmserver)
            servicos.push_back(
                std::make_unique<Servico>("org.kde.ksmserver", "/KSMServer", kXmlKsmserver, &kSessao, &r["ksmserver"]));
        if (c.shutdown)
            servicos.push_back(
                std::make_unique<Servico>("org.kde.Shutdown", "/Shutdown", kXmlShutdown, &kSessao, &r["shutdown"]));

        const bool ha = *c.quem != '\0';
        const auto disponivel = energia_disponivel(AcaoDeEnergia::sair_da_conta, enderecos());
        ASSERT_TRUE(disponivel.ok()) << disponivel.erro();
        EXPECT_EQ(disponivel.valor(), ha);
        for (auto& [quem, reg] : r) EXPECT_TRUE(reg.lista().empty()) << "asking ran nothing: " << quem;

        const trelvo::nucleo::Status s = acao_de_energia(AcaoDeEnergia::sair_da_conta, enderecos());
        EXPECT_EQ(s.ok(), ha) << (s.ok() ? "" : s.erro());
        for (auto& [quem, reg] : r)
            EXPECT_EQ(reg.lista(), quem == c.quem ? std::vector<std::string>{c.chamada} : std::vector<std::string>{})
                << quem;
        if (!ha) {
            EXPECT_NE(s.erro().find("org.xfce.SessionManager"), std::string::npos) << s.erro();
        }
    }
}

// The desktop's launcher, its run dialog and its file manager as the quick
// actions reach them: a name that has an owner (or that the bus would start)
// is present, a method call is answered or fails with the service's words
// or its silence, and folders go to FileManager1.
void registrar(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* metodo, GVariant* p,
               GDBusMethodInvocation* inv, gpointer dados) {
    auto* r = static_cast<Registro*>(dados);
    std::lock_guard lk(r->m);
    gchar* args = g_variant_print(p, FALSE);
    r->chamadas.push_back(std::string(metodo) + " " + args);
    g_free(args);
    if (!responder_ou_nao(r, inv)) return;
    g_dbus_method_invocation_return_value(inv, nullptr);
}
const GDBusInterfaceVTable kRegistrar{registrar, nullptr, nullptr, {}};

constexpr const char* kXmlPlasma = R"(<node><interface name="org.kde.PlasmaShell">
  <method name="activateLauncherMenu"/>
</interface></node>)";
constexpr const char* kXmlGerenciador = R"(<node><interface name="org.freedesktop.FileManager1">
  <method name="ShowFolders"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
</interface></node>)";

TEST(SessaoNoBarramento, ServicoPresenteChamadoComRespostaRecusaOuSilencio) {
    Registro plasma;
    const MetodoDbus m{"org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell", "activateLauncherMenu"};
    EXPECT_FALSE(servico_da_sessao("org.kde.plasmashell", enderecos()));
    const trelvo::nucleo::Status ausente = chamar_na_sessao(m, enderecos());
    ASSERT_FALSE(ausente);
    {
        Servico s("org.kde.plasmashell", "/PlasmaShell", kXmlPlasma, &kRegistrar, &plasma);
        EXPECT_TRUE(servico_da_sessao("org.kde.plasmashell", enderecos()));
        EXPECT_TRUE(chamar_na_sessao(m, enderecos()));
        EXPECT_EQ(plasma.lista(), std::vector<std::string>{"activateLauncherMenu ()"});
        plasma.recusar = true;
        const trelvo::nucleo::Status recusado = chamar_na_sessao(m, enderecos());
        ASSERT_FALSE(recusado);
        EXPECT_EQ(recusado.erro(), "recusado pelo teste");
        plasma.recusar = false;
        plasma.calar = true;
        const auto inicio = std::chrono::steady_clock::now();
        const trelvo::nucleo::Status calado = chamar_na_sessao(m, enderecos(300ms));
        ASSERT_FALSE(calado);
        EXPECT_EQ(calado.erro(), "o serviço não respondeu a tempo");
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, 3s);
    }
    // The shell went away: absent again.
    EXPECT_TRUE(esperar_ate([] { return !servico_da_sessao("org.kde.plasmashell", enderecos()); }));
}

TEST(SessaoNoBarramento, PastasVaoAoGerenciadorDeArquivos) {
    Registro fm;
    Servico s("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", kXmlGerenciador, &kRegistrar, &fm);
    EXPECT_TRUE(ha_gerenciador_de_arquivos(enderecos()));
    EXPECT_TRUE(mostrar_pasta_na_sessao("trash:///", enderecos()));
    EXPECT_EQ(fm.lista(), std::vector<std::string>{"ShowFolders (['trash:///'], '')"});
}

// A session that names no bus has none: the services are absent at once, and no program is run to
// look for a bus (GIO would run dbus-launch for every connection, seconds each on a loaded machine).
TEST(SessaoNoBarramento, SemBarramentoNaSessaoNadaEhIniciadoParaProcurarUm) {
    PastaTemporaria pasta;
    const auto lancado = *pasta / "lancado";
    {
        std::ofstream f(*pasta / "dbus-launch");
        f << "#!/bin/sh\ntouch '" << lancado.string() << "'\nexit 1\n";
    }
    std::filesystem::permissions(*pasta / "dbus-launch", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(*pasta / "run");
    std::map<std::string, std::optional<std::string>> antes;
    for (const char* v : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "PATH", "DISPLAY"})
        if (const char* x = std::getenv(v)) antes[v] = x;
        else antes[v] = std::nullopt;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", (*pasta / "run").c_str(), 1);
    ::setenv("PATH", (pasta->string() + ":" + antes["PATH"].value_or("/usr/bin:/bin")).c_str(), 1);
    ::setenv("DISPLAY", ":97", 1);
    const EnderecosDbus sem{BarramentoDeTeste::endereco, "", 2000ms};
    EXPECT_FALSE(servico_da_sessao("org.kde.plasmashell", sem));
    (void)ha_gerenciador_de_arquivos(sem);  // the desktop's default for folders may still answer
    EXPECT_FALSE(chamar_na_sessao({"org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell", "x"}, sem));
    EXPECT_FALSE(std::filesystem::exists(lancado)) << "dbus-launch foi rodado";
    for (const auto& [v, valor] : antes)
        if (valor) ::setenv(v.c_str(), valor->c_str(), 1);
        else ::unsetenv(v.c_str());
}

// A launcher that fails at once is an error with its code; one that keeps
// running, or is done with 0, started.
TEST(ProgramasIniciados, FalhaImediataEhErroOResto_Nao) {
    const trelvo::nucleo::Status falhou = iniciar_e_conferir({"sh", "-c", "exit 3"});
    ASSERT_FALSE(falhou);
    EXPECT_EQ(falhou.erro(), "sh terminou com o código 3");
    EXPECT_TRUE(iniciar_e_conferir({"true"}));
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_TRUE(iniciar_e_conferir({"sleep", "3"}, 200ms));
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 2s);
    EXPECT_FALSE(iniciar_e_conferir({"programa-que-nao-existe-em-lugar-nenhum"}));
}

TEST(ProgramasIniciados, ProcessoDoUsuarioPeloNome) {
    PastaTemporaria proc;
    auto processo = [&](const char* pid, const char* comm) {
        std::filesystem::create_directories(*proc / pid);
        std::ofstream(*proc / pid / "comm") << comm << "\n";
    };
    processo("120", "xfce4-panel");
    processo("7", "mate-panel");
    std::filesystem::create_directories(*proc / "self");
    EXPECT_TRUE(processo_do_usuario("xfce4-panel", proc->string()));
    EXPECT_TRUE(processo_do_usuario("mate-panel", proc->string()));
    EXPECT_FALSE(processo_do_usuario("xfce4-pane", proc->string()));
    EXPECT_FALSE(processo_do_usuario("plasmashell", proc->string()));
    EXPECT_FALSE(processo_do_usuario("xfce4-panel", (*proc / "nada").string()));
}

}  // namespace
