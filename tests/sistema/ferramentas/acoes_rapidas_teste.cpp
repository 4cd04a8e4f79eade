// Quick actions over a recording desktop: every word of the table reaches
// the fake only (power actions included), the outcome is logged, the
// command answers null once a way served it and fails with the reason when
// none did; words outside the table fail.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>

#include "ferramentas/apoio.hpp"
#include "nucleo/despacho/resposta_gravada.hpp"
#include "nucleo/pastas.hpp"
#include "plataforma/falsos/ferramentas_falsas.hpp"
#include "sistema/ferramentas/comandos.hpp"

namespace trelvo::sistema {
namespace {

std::string log_do_teste() {
    std::ifstream f(*nucleo::pasta_de_dados() / "trelvo.log");
    return {std::istreambuf_iterator<char>(f), {}};
}

using plataforma::Desktop;

// A session as the fake describes it: its desktop, what is installed, the
// services on its bus and the programs running.
struct Sessao {
    Desktop desktop = Desktop::outro;
    std::set<std::string> programas, servicos, processos;
    bool gerenciador = false;
    std::optional<std::string> tecla;
};

void montar(plataforma::AcoesDoSistemaFalsas& s, const Sessao& e) {
    s.area = e.desktop;
    s.programas = e.programas;
    s.servicos = e.servicos;
    s.processos = e.processos;
    s.com_gerenciador = e.gerenciador;
    s.tecla_lancador = e.tecla;
}

TEST(AcoesRapidas, CadaDesktopUsaAsSuasFerramentasAntes) {
    const std::set<std::string> tudo = {"gnome-control-center",
                                        "systemsettings",
                                        "xfce4-settings-manager",
                                        "pavucontrol",
                                        "x-terminal-emulator",
                                        "konsole",
                                        "gnome-terminal",
                                        "baobab",
                                        "gnome-screenshot",
                                        "spectacle",
                                        "xdg-open",
                                        "rofi",
                                        "xfce4-appfinder",
                                        "gnome-system-monitor",
                                        "xfce4-taskmanager"};
    const std::string casa = nucleo::pasta_do_usuario()->string();
    struct Caso {
        const char* nome;
        Sessao sessao;
        const char* qual;
        std::string pedido;
    };
    const Caso casos[] = {
        {"GNOME", {Desktop::gnome, tudo}, "som", "iniciar gnome-control-center sound"},
        {"KDE", {Desktop::kde, tudo}, "som", "iniciar systemsettings kcm_pulseaudio"},
        // GNOME's settings centre refuses to run outside GNOME.
        {"openbox", {Desktop::outro, tudo}, "som", "iniciar pavucontrol"},
        {"Xfce", {Desktop::xfce, tudo}, "configuracoes", "iniciar xfce4-settings-manager"},
        {"openbox", {Desktop::outro, tudo}, "configuracoes", "iniciar xfce4-settings-manager"},
        {"KDE", {Desktop::kde, tudo}, "terminal", "iniciar konsole"},
        {"openbox", {Desktop::outro, tudo}, "terminal", "iniciar x-terminal-emulator"},
        {"Xfce", {Desktop::xfce, tudo}, "gerenciador", "iniciar xfce4-taskmanager"},
        {"KDE", {Desktop::kde, tudo}, "captura", "iniciar spectacle --region"},
        {"openbox", {Desktop::outro, tudo}, "discos", "iniciar baobab"},
        {"openbox", {Desktop::outro, tudo}, "armazenamento", "iniciar baobab"},
        {"gerenciador de arquivos", {Desktop::outro, {}, {}, {}, true}, "explorer", "pasta file://" + casa},
        {"gerenciador de arquivos", {Desktop::outro, {}, {}, {}, true}, "lixeira", "pasta trash:///"},
        {"GNOME Shell", {Desktop::gnome, tudo, {"org.gnome.Shell"}}, "executar", "teclas Alt_L F2"},
        {"Plasma",
         {Desktop::kde, tudo, {"org.kde.krunner"}},
         "executar",
         "chamar org.kde.krunner /App org.kde.krunner.App display"},
        {"MATE",
         {Desktop::mate, {}, {}, {"mate-panel"}},
         "executar",
         "painel _MATE_PANEL_ACTION _MATE_PANEL_ACTION_RUN_DIALOG"},
        {"openbox", {Desktop::outro, tudo}, "executar", "iniciar xfce4-appfinder --collapsed"},
        {"i3 com rofi", {Desktop::outro, {"rofi"}}, "executar", "iniciar rofi -show run"},
        {"i3 com rofi", {Desktop::outro, {"rofi"}}, "busca", "iniciar rofi -show drun"},
        {"GNOME Shell", {Desktop::gnome, {}, {"org.gnome.Shell"}, {}, false, "Super_L"}, "busca", "teclas Super_L"},
        {"sessão vazia", {}, "area-de-trabalho", "area"},
        {"sessão vazia", {}, "trocar-teclado", "layout"},
        {"sessão vazia", {}, "desligar", "energia desligar"},
        {"sessão vazia", {}, "reiniciar", "energia reiniciar"},
        {"sessão vazia", {}, "suspender", "energia suspender"},
        {"sessão vazia", {}, "sair-conta", "energia sair_da_conta"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " " + c.qual);
        plataforma::AcoesDoSistemaFalsas s;
        montar(s, c.sessao);
        AcoesRapidas a(s);
        EXPECT_TRUE(a.executar(c.qual));
        EXPECT_EQ(s.pedidos, std::vector<std::string>{c.pedido});
    }
}

TEST(AcoesRapidas, UmCaminhoQueFalhaDaVezAoSeguinte) {
    plataforma::AcoesDoSistemaFalsas s;
    montar(s, {Desktop::gnome, {"gnome-terminal", "x-terminal-emulator", "xterm"}});
    s.falham = {"gnome-terminal", "x-terminal-emulator"};
    AcoesRapidas a(s);
    EXPECT_TRUE(a.executar("terminal"));
    EXPECT_EQ(s.pedidos, (std::vector<std::string>{"iniciar gnome-terminal", "iniciar x-terminal-emulator",
                                                   "iniciar gnome-terminal", "iniciar xterm"}));
    EXPECT_NE(log_do_teste().find("terminal: ok"), std::string::npos);
}

// When every way the session has fails (an installed terminal that exits at
// once, a power action the session refuses), the control that asked gets the
// reason to show, and pressing it again adds no line to the log; a word
// outside the table fails too.
TEST(AcoesRapidas, FalhaDeTodosOsCaminhosVoltaAoControleEVaiAoLogUmaVez) {
    plataforma::AcoesDoSistemaFalsas s;
    s.programas = {"gnome-terminal"};
    s.falham = {"gnome-terminal"};
    s.falha_energia = "Interactive authentication required.";
    AcoesRapidas a(s);
    const struct {
        const char* palavra;
        const char* motivo;
    } casos[] = {{"terminal", "não iniciou gnome-terminal"}, {"desligar", "Interactive authentication required."}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.palavra);
        for (int i = 0; i < 3; ++i) {
            const nucleo::Status r = a.executar(c.palavra);
            ASSERT_FALSE(r);
            EXPECT_EQ(r.erro(), c.motivo);
        }
    }
    for (const char* fora : {"Som", "som ", "", "rm -rf"}) {
        const nucleo::Status r = a.executar(fora);
        ASSERT_FALSE(r) << fora;
        EXPECT_EQ(r.erro(), "ação desconhecida");
    }
    const std::string log = log_do_teste();
    EXPECT_NE(log.find("destino desconhecido: erro"), std::string::npos);
    for (const auto& c : casos) {
        const std::string linha = std::string(c.palavra) + ": erro (" + c.motivo + ")";
        std::vector<std::string> achadas;
        for (const auto& l : ::teste::linhas(log))
            if (l.find(linha) != std::string::npos) achadas.push_back(l);
        ASSERT_EQ(achadas.size(), 1u) << linha << "\n" << log;
        EXPECT_NE(achadas[0].find("\"aviso\""), std::string::npos) << achadas[0];
    }
}

// What nothing on this session serves is not an error line at every click: one
// warning line naming every such action (not one line per action when the
// page asks), and the page learns it beforehand to say so in the item.
TEST(AcoesRapidas, SemEquivalenteAvisaUmaVezEAPaginaSabeAntes) {
    plataforma::AcoesDoSistemaFalsas s;
    // xdg-open alone is no file manager: with none to hand the folder to, it
    // fails only after trying web browsers for seconds.
    montar(s, {Desktop::outro, {"pavucontrol", "xdg-open"}});
    AcoesRapidas a(s);
    const auto d = a.disponiveis();
    EXPECT_EQ(d.size(), palavras_das_acoes().size());
    EXPECT_TRUE(d.at("som"));
    EXPECT_TRUE(d.at("area-de-trabalho"));
    EXPECT_TRUE(d.at("desligar"));
    for (const char* w : {"eventos", "camera", "configuracoes", "executar", "busca", "apps", "explorer", "icones"})
        EXPECT_FALSE(d.at(w)) << w;
    // A press that still arrives is refused with the reason, never answered as done.
    for (int i = 0; i < 3; ++i)
        for (const char* w : {"eventos", "icones", "explorer"}) {
            const auto r = a.executar(w);
            ASSERT_FALSE(r) << w;
            EXPECT_EQ(r.erro(), kSemEquivalente) << w;
        }
    EXPECT_TRUE(s.pedidos.empty());
    (void)a.disponiveis();
    const std::string log = log_do_teste();
    std::vector<std::string> avisos;
    for (const auto& l : ::teste::linhas(log))
        if (l.find("sem equivalente neste sistema") != std::string::npos) avisos.push_back(l);
    ASSERT_EQ(avisos.size(), 1u) << log;
    EXPECT_NE(avisos[0].find("\"aviso\""), std::string::npos) << avisos[0];
    for (const char* w : {"eventos", "camera", "configuracoes", "executar", "busca", "apps", "explorer", "icones"})
        EXPECT_NE(avisos[0].find(w), std::string::npos) << w;
    EXPECT_EQ(avisos[0].find("pavucontrol"), std::string::npos);
    EXPECT_EQ(log.find("eventos: erro"), std::string::npos);
    EXPECT_EQ(log.find("icones: erro"), std::string::npos);
}

// Power items are offered only where the session can run them (logind's
// answers, the session manager): one the session can't is unavailable
// beforehand, and a press that still arrives runs nothing and says why.
TEST(AcoesRapidas, EnergiaSoOndeASessaoPode) {
    using plataforma::AcaoDeEnergia;
    const struct {
        const char* palavra;
        AcaoDeEnergia acao;
    } casos[] = {{"desligar", AcaoDeEnergia::desligar},
                 {"reiniciar", AcaoDeEnergia::reiniciar},
                 {"suspender", AcaoDeEnergia::suspender},
                 {"sair-conta", AcaoDeEnergia::sair_da_conta}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.palavra);
        plataforma::AcoesDoSistemaFalsas s;
        s.energia_indisponivel = {c.acao};
        AcoesRapidas a(s);
        const auto d = a.disponiveis();
        for (const auto& o : casos) EXPECT_EQ(d.at(o.palavra), o.acao != c.acao) << o.palavra;
        const auto r = a.executar(c.palavra);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.erro(), kSemEquivalente);
        EXPECT_TRUE(s.pedidos.empty());
    }
    plataforma::AcoesDoSistemaFalsas nada;
    nada.energia_indisponivel = {AcaoDeEnergia::desligar, AcaoDeEnergia::reiniciar, AcaoDeEnergia::suspender,
                                 AcaoDeEnergia::sair_da_conta};
    AcoesRapidas a(nada);
    for (const auto& c : casos) EXPECT_FALSE(a.disponiveis().at(c.palavra)) << c.palavra;
}

// The Start button: the desktop's own launcher where the session has one,
// else the bar's menu (false), never nothing.
TEST(AcoesRapidas, LancadorDoDesktopOuOMenuDaBarra) {
    struct Caso {
        const char* nome;
        Sessao sessao;
        std::set<std::string> falham;
        std::vector<std::string> pedidos;
        bool abriu;
    };
    const Caso casos[] = {
        {"Plasma",
         {Desktop::kde, {}, {"org.kde.plasmashell"}},
         {},
         {"chamar org.kde.plasmashell /PlasmaShell org.kde.PlasmaShell activateLauncherMenu"},
         true},
        {"GNOME Shell", {Desktop::gnome, {}, {"org.gnome.Shell"}, {}, false, "Super_L"}, {}, {"teclas Super_L"}, true},
        {"GNOME Shell sem tecla", {Desktop::gnome, {}, {"org.gnome.Shell"}}, {}, {}, false},
        {"Cinnamon", {Desktop::cinnamon, {}, {"org.Cinnamon"}}, {}, {"teclas Super_L"}, true},
        {"MATE",
         {Desktop::mate, {}, {}, {"mate-panel"}},
         {},
         {"painel _MATE_PANEL_ACTION _MATE_PANEL_ACTION_MAIN_MENU"},
         true},
        {"Xfce",
         {Desktop::xfce, {"xfce4-popup-whiskermenu", "xfce4-popup-applicationsmenu"}, {}, {"xfce4-panel"}},
         {},
         {"iniciar xfce4-popup-whiskermenu"},
         true},
        {"Xfce sem o menu Whisker no painel",
         {Desktop::xfce, {"xfce4-popup-whiskermenu", "xfce4-popup-applicationsmenu"}, {}, {"xfce4-panel"}},
         {"xfce4-popup-whiskermenu"},
         {"iniciar xfce4-popup-whiskermenu", "iniciar xfce4-popup-applicationsmenu"},
         true},
        {"Xfce sem painel", {Desktop::xfce, {"xfce4-popup-whiskermenu"}}, {}, {}, false},
        {"openbox", {Desktop::outro, {"xterm", "rofi"}}, {}, {}, false},
        {"Plasma que não responde",
         {Desktop::kde, {}, {"org.kde.plasmashell"}},
         {"org.kde.plasmashell"},
         {"chamar org.kde.plasmashell /PlasmaShell org.kde.PlasmaShell activateLauncherMenu"},
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        plataforma::AcoesDoSistemaFalsas s;
        montar(s, c.sessao);
        s.falham = c.falham;
        AcoesRapidas a(s);
        EXPECT_EQ(a.abrir_lancador(), c.abriu);
        EXPECT_EQ(s.pedidos, c.pedidos);
    }
    const std::string log = log_do_teste();
    EXPECT_NE(log.find("sem lançador de aplicativos nesta sessão"), std::string::npos);
    EXPECT_NE(log.find("o lançador de aplicativos não abriu (o serviço org.kde.plasmashell não respondeu)"),
              std::string::npos);
}

TEST(AcoesRapidas, TodasAsPalavrasDaTabelaExistem) {
    const std::vector<std::string> esperadas = {
        "som",         "apps",         "rede",         "discos",         "armazenamento",
        "camera",      "captura",      "lixeira",      "sistema",        "eventos",
        "energia",     "hotspot",      "explorer",     "economia",       "gerenciador",
        "luz-noturna", "dispositivos", "nao-perturbe", "configuracoes",  "gerenciamento",
        "terminal",    "busca",        "executar",     "trocar-teclado", "area-de-trabalho",
        "icones",      "desligar",     "reiniciar",    "sair-conta",     "suspender"};
    EXPECT_EQ(palavras_das_acoes(), esperadas);
}

TEST(ComandosDasFerramentas, ArgumentosDaTabelaChegamAosCorpos) {
    auto f = std::make_shared<Ferramentas>();
    auto acoes = std::make_shared<plataforma::AcoesDoSistemaFalsas>();
    auto inibidor = std::make_shared<plataforma::InibidorFalso>();
    auto camera = std::make_shared<plataforma::RegistroCameraFalso>();
    auto fonte = std::make_shared<plataforma::PrimeiroPlanoFalso>();
    nucleo::RelogioFalso relogio;
    f->acoes = acoes;
    f->inibidor = inibidor;
    f->camera = camera;
    f->primeiro_plano = fonte;
    TempoDeTela::Opcoes op;
    op.arquivo = *nucleo::pasta_de_dados() / "tempo-de-tela.json";
    f->tempo_de_tela = std::make_shared<TempoDeTela>(*fonte, relogio, op);
    f->acordado = std::make_shared<ManterAcordado>(*inibidor);
    f->lixeiras = [] { return std::vector<std::filesystem::path>(); };
    f->recentes = [] { return std::optional<std::vector<plataforma::ArquivoRecente>>(); };
    nucleo::PoolBloqueante pool{nucleo::PoolBloqueante::Opcoes{1, 4, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d{pool};
    instalar_comandos_ferramentas(d, f);

    const auto chamar = [&](const std::string& nome, nucleo::Json args) {
        auto r = std::make_shared<nucleo::teste::RespostaGravada>();
        nucleo::atender_chamada(d, nucleo::ChamadaDespacho{nome, std::move(args), std::nullopt, r});
        EXPECT_TRUE(r->esperar());
        auto i = r->unico();
        return i.tipo == "ok" ? i.valor.dump() : i.tipo + ": " + i.valor.get<std::string>();
    };
    EXPECT_EQ(chamar("acao_windows", {{"qual", "area-de-trabalho"}}), "null");
    EXPECT_EQ(chamar("acao_windows", {{"qual", "Som"}}), "erro: ação desconhecida");
    EXPECT_TRUE(chamar("acao_windows", nucleo::Json::object()).starts_with("erro: invalid args `qual`"));
    EXPECT_EQ(chamar("tempo_de_tela", nucleo::Json::object()).substr(0, 33), R"({"total":0,"apps":[],"dias":[],"h)");
    EXPECT_TRUE(chamar("tempo_de_tela", {{"apagar", "sim"}}).starts_with("erro: invalid args"));
    EXPECT_EQ(chamar("manter_acordado", nucleo::Json::object()), "false");
    EXPECT_FALSE(f->acordado->iniciado());
    EXPECT_EQ(chamar("manter_acordado", {{"ligar", true}}), "true");
    EXPECT_EQ(chamar("camera", nucleo::Json::object()), "null");
    EXPECT_EQ(chamar("camera", {{"liberar", false}}), "false");
    camera->recusa_gravar = true;
    EXPECT_EQ(chamar("camera", {{"liberar", true}}), "erro: O sistema não deixou mudar a câmera.");
    EXPECT_EQ(chamar("lixeira", nucleo::Json::object()), R"({"itens":0,"bytes":0})");
    EXPECT_EQ(chamar("recentes", nucleo::Json::object()), "[]");
    EXPECT_EQ(chamar("abrir_recente", {{"nome", "Notas"}}), "erro: sem pasta");
    EXPECT_EQ(chamar("teclado", nucleo::Json::object()), R"("pt-BR")");
    EXPECT_EQ(chamar("app_empacotado", nucleo::Json::object()), "false");
    EXPECT_EQ(chamar("icones_area", nucleo::Json::object()), "null");
    // Nothing on the fake opens a launcher: the page opens the bar's own menu.
    EXPECT_EQ(chamar("menu_iniciar", nucleo::Json::object()), "false");
    acoes->servicos = {"org.kde.plasmashell"};
    EXPECT_EQ(chamar("menu_iniciar", nucleo::Json::object()), "true");
    const nucleo::Json disp = nucleo::Json::parse(chamar("acoes_windows_disponiveis", nucleo::Json::object()));
    EXPECT_EQ(disp.size(), palavras_das_acoes().size());
    EXPECT_EQ(disp.value("area-de-trabalho", false), true);
    EXPECT_EQ(disp.value("eventos", true), false);
    f->parar();
    EXPECT_FALSE(inibidor->segurando());
}

}  // namespace
}  // namespace trelvo::sistema
