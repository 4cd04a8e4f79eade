#include "sistema/ferramentas/acoes_rapidas.hpp"

#include <functional>
#include <mutex>
#include <set>

#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"

namespace trelvo::sistema {

namespace {

// The actions this session was already told it can't serve: each is
// warned about once per process, and those the page asks about together
// in one line.
std::mutex g_trava_avisadas;
std::set<std::string, std::less<>> g_avisadas;

void avisar_sem_equivalente(const std::vector<std::string>& palavras) {
    std::string lista;
    {
        std::lock_guard lk(g_trava_avisadas);
        for (const auto& p : palavras)
            if (g_avisadas.insert(p).second) lista += (lista.empty() ? "" : ", ") + p;
    }
    if (lista.empty()) return;
    nucleo::registrar_log("aviso", "acao_windows", lista + ": " + std::string(kSemEquivalente));
}

using Tipo = PassoDaAcao::Tipo;
using Argv = std::vector<std::string>;
using plataforma::AcaoDeEnergia;
using D = plataforma::Desktop;

PassoDaAcao programa(Argv argv, std::optional<D> so_em = std::nullopt) {
    PassoDaAcao p;
    p.args = std::move(argv);
    p.desktop = so_em;
    return p;
}
PassoDaAcao de(Tipo t, Argv args = {}) {
    PassoDaAcao p;
    p.tipo = t;
    p.args = std::move(args);
    return p;
}
PassoDaAcao com_servico(PassoDaAcao p, const char* servico) {
    p.requer_servico = servico;
    return p;
}
PassoDaAcao com_processo(PassoDaAcao p, const char* processo) {
    p.requer_processo = processo;
    return p;
}
PassoDaAcao energia(AcaoDeEnergia a) {
    PassoDaAcao p = de(Tipo::energia);
    p.energia = a;
    return p;
}
PassoDaAcao metodo(plataforma::MetodoDbus m) {
    PassoDaAcao p = de(Tipo::metodo);
    p.requer_servico = m.servico;
    p.metodo = std::move(m);
    return p;
}

// The settings centres, each in its own desktop: GNOME's refuses to run
// anywhere else, and the others only fit their own.
PassoDaAcao gnome(const char* painel) { return programa({"gnome-control-center", painel}, D::gnome); }
PassoDaAcao kde(const char* modulo) { return programa({"systemsettings", modulo}, D::kde); }
PassoDaAcao cinnamon(const char* modulo) { return programa({"cinnamon-settings", modulo}, D::cinnamon); }

const plataforma::MetodoDbus kKrunner{"org.kde.krunner", "/App", "org.kde.krunner.App", "display"};

// The desktops' launchers: Plasma's own call, GNOME's overlay key, Cinnamon's
// menu key, the panel action that MATE's and GNOME Flashback's panels answer,
// and Xfce's menu plugins.
std::vector<PassoDaAcao> lancadores() {
    return {
        metodo({"org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell", "activateLauncherMenu"}),
        com_servico(de(Tipo::tecla_do_lancador), "org.gnome.Shell"),
        com_servico(de(Tipo::teclas, {"Super_L"}), "org.Cinnamon"),
        com_processo(de(Tipo::painel, {"_MATE_PANEL_ACTION", "_MATE_PANEL_ACTION_MAIN_MENU"}), "mate-panel"),
        com_processo(de(Tipo::painel, {"_GNOME_PANEL_ACTION", "_GNOME_PANEL_ACTION_MAIN_MENU"}), "gnome-panel"),
        com_processo(programa({"xfce4-popup-whiskermenu"}), "xfce4-panel"),
        com_processo(programa({"xfce4-popup-applicationsmenu"}), "xfce4-panel"),
    };
}

std::vector<PassoDaAcao> mais(std::vector<PassoDaAcao> a, std::vector<PassoDaAcao> b) {
    for (auto& p : b) a.push_back(std::move(p));
    return a;
}

DestinoDaAcao caminhos(std::vector<PassoDaAcao> p) { return DestinoDaAcao{std::move(p)}; }

DestinoDaAcao som() {
    return caminhos({gnome("sound"), kde("kcm_pulseaudio"), cinnamon("sound"),
                     programa({"mate-volume-control"}, D::mate), programa({"pavucontrol"}),
                     programa({"pavucontrol-qt"})});
}
DestinoDaAcao rede(const char* painel_gnome) {
    return caminhos(
        {gnome(painel_gnome), kde("kcm_networkmanagement"), cinnamon("network"), programa({"nm-connection-editor"})});
}
DestinoDaAcao energia_config() {
    return caminhos({gnome("power"), kde("kcm_powerdevilprofilesconfig"), cinnamon("power"),
                     programa({"xfce4-power-manager-settings"}), programa({"mate-power-preferences"})});
}
DestinoDaAcao discos() {
    return caminhos({programa({"filelight"}, D::kde), programa({"mate-disk-usage-analyzer"}, D::mate),
                     programa({"baobab"}), programa({"gnome-disks"}), programa({"filelight"})});
}

// The desktop counterparts; a row without ways has none on Linux.
const std::vector<std::pair<std::string, DestinoDaAcao>>& tabela() {
    static const std::vector<std::pair<std::string, DestinoDaAcao>> t = {
        {"som", som()},
        {"apps", caminhos(mais(lancadores(), {programa({"xfce4-appfinder"}), programa({"rofi", "-show", "drun"})}))},
        {"rede", rede("network")},
        {"discos", discos()},
        {"armazenamento", discos()},
        {"camera", caminhos({gnome("camera")})},
        {"captura", caminhos({programa({"spectacle", "--region"}, D::kde), programa({"xfce4-screenshooter"}, D::xfce),
                              programa({"mate-screenshot", "--interactive"}, D::mate),
                              programa({"gnome-screenshot", "--interactive"}), programa({"xfce4-screenshooter"}),
                              programa({"spectacle", "--region"}), programa({"flameshot", "gui"})})},
        {"lixeira", caminhos({de(Tipo::pasta, {"trash:///"})})},
        {"sistema", caminhos({gnome("info-overview"), programa({"kinfocenter"}, D::kde), cinnamon("info"),
                              programa({"xfce4-about"}, D::xfce), programa({"hardinfo"}), programa({"kinfocenter"})})},
        {"eventos", caminhos({programa({"ksystemlog"}, D::kde), programa({"gnome-logs"}), programa({"ksystemlog"})})},
        {"energia", energia_config()},
        {"hotspot", rede("wifi")},
        // Only a file manager the session knows: without one, xdg-open tries web
        // browsers for seconds and fails long after the action was reported done.
        {"explorer", caminhos({de(Tipo::pasta, {"{casa}"})})},
        {"economia", energia_config()},
        {"gerenciador",
         caminhos({programa({"plasma-systemmonitor"}, D::kde), programa({"ksysguard"}, D::kde),
                   programa({"xfce4-taskmanager"}, D::xfce), programa({"mate-system-monitor"}, D::mate),
                   programa({"lxqt-qps"}, D::lxqt), programa({"gnome-system-monitor"}), programa({"xfce4-taskmanager"}),
                   programa({"mate-system-monitor"}), programa({"plasma-systemmonitor"}), programa({"lxtask"})})},
        {"luz-noturna", caminhos({gnome("display"), kde("kcm_nightcolor"), cinnamon("nightlight")})},
        {"dispositivos", caminhos({gnome("bluetooth"), kde("kcm_bluetooth"), programa({"blueberry"}, D::cinnamon),
                                   programa({"blueman-manager"})})},
        {"nao-perturbe",
         caminhos({gnome("notifications"), kde("kcm_notifications"), cinnamon("notifications"),
                   programa({"xfce4-notifyd-config"}, D::xfce), programa({"mate-notification-properties"}, D::mate)})},
        {"configuracoes",
         caminhos({programa({"gnome-control-center"}, D::gnome), programa({"systemsettings"}, D::kde),
                   programa({"xfce4-settings-manager"}, D::xfce), programa({"cinnamon-settings"}, D::cinnamon),
                   programa({"mate-control-center"}, D::mate), programa({"lxqt-config"}, D::lxqt),
                   programa({"xfce4-settings-manager"}), programa({"mate-control-center"}),
                   programa({"lxqt-config"})})},
        {"gerenciamento",
         caminhos({programa({"partitionmanager"}, D::kde), programa({"gnome-disks"}), programa({"partitionmanager"})})},
        {"terminal", caminhos({programa({"gnome-terminal"}, D::gnome), programa({"konsole"}, D::kde),
                               programa({"xfce4-terminal"}, D::xfce), programa({"gnome-terminal"}, D::cinnamon),
                               programa({"mate-terminal"}, D::mate), programa({"qterminal"}, D::lxqt),
                               programa({"x-terminal-emulator"}), programa({"gnome-terminal"}), programa({"konsole"}),
                               programa({"xfce4-terminal"}), programa({"xterm"})})},
        {"busca", caminhos(mais({metodo(kKrunner), com_servico(de(Tipo::tecla_do_lancador), "org.gnome.Shell"),
                                 com_servico(de(Tipo::teclas, {"Super_L"}), "org.Cinnamon"),
                                 programa({"xfce4-appfinder"}), programa({"rofi", "-show", "drun"})},
                                lancadores()))},
        {"executar",
         caminhos(
             {metodo(kKrunner), com_servico(de(Tipo::teclas, {"Alt_L", "F2"}), "org.gnome.Shell"),
              com_servico(de(Tipo::teclas, {"Alt_L", "F2"}), "org.Cinnamon"),
              com_processo(de(Tipo::painel, {"_MATE_PANEL_ACTION", "_MATE_PANEL_ACTION_RUN_DIALOG"}), "mate-panel"),
              com_processo(de(Tipo::painel, {"_GNOME_PANEL_ACTION", "_GNOME_PANEL_ACTION_RUN_DIALOG"}), "gnome-panel"),
              programa({"xfce4-appfinder", "--collapsed"}), programa({"rofi", "-show", "run"}), programa({"dmenu_run"}),
              programa({"gmrun"})})},
        {"trocar-teclado", caminhos({de(Tipo::layout)})},
        {"area-de-trabalho", caminhos({de(Tipo::area_de_trabalho)})},
        {"icones", caminhos({de(Tipo::icones)})},
        {"desligar", caminhos({energia(AcaoDeEnergia::desligar)})},
        {"reiniciar", caminhos({energia(AcaoDeEnergia::reiniciar)})},
        {"sair-conta", caminhos({energia(AcaoDeEnergia::sair_da_conta)})},
        {"suspender", caminhos({energia(AcaoDeEnergia::suspender)})},
    };
    return t;
}

bool lembrar(std::map<std::string, bool>& memoria, const std::string& chave, const std::function<bool()>& perguntar) {
    auto it = memoria.find(chave);
    if (it == memoria.end()) it = memoria.emplace(chave, perguntar()).first;
    return it->second;
}

}  // namespace

std::optional<DestinoDaAcao> destino_da_acao(std::string_view qual) {
    for (const auto& [palavra, d] : tabela())
        if (palavra == qual) return d;
    return std::nullopt;
}

const std::vector<std::string>& palavras_das_acoes() {
    static const std::vector<std::string> p = [] {
        std::vector<std::string> r;
        for (const auto& [palavra, _] : tabela()) r.push_back(palavra);
        return r;
    }();
    return p;
}

const DestinoDaAcao& destino_do_lancador() {
    static const DestinoDaAcao d{lancadores()};
    return d;
}

bool AcoesRapidas::pode(const PassoDaAcao& p) {
    if (p.desktop && *p.desktop != s_.desktop()) return false;
    if (!p.requer_processo.empty() &&
        !lembrar(processos_, p.requer_processo, [&] { return s_.processo_rodando(p.requer_processo); }))
        return false;
    if (!p.requer_servico.empty() &&
        !lembrar(servicos_, p.requer_servico, [&] { return s_.servico_presente(p.requer_servico); }))
        return false;
    switch (p.tipo) {
        case Tipo::programa:
            return !p.args.empty() &&
                   lembrar(programas_, p.args.front(), [&] { return s_.programa_existe(p.args.front()); });
        case Tipo::tecla_do_lancador:
            return s_.tecla_do_lancador().has_value();
        case Tipo::pasta:
            return lembrar(servicos_, "<gerenciador de arquivos>", [&] { return s_.gerenciador_de_arquivos(); });
        case Tipo::painel:
            return p.args.size() == 2;
        case Tipo::icones:
            return false;
        case Tipo::energia:
            return lembrar(servicos_, "<energia " + std::to_string(static_cast<int>(p.energia)) + ">",
                           [&] { return s_.energia_disponivel(p.energia); });
        case Tipo::metodo:
        case Tipo::teclas:
        case Tipo::area_de_trabalho:
        case Tipo::layout:
            return true;
    }
    return false;
}

nucleo::Status AcoesRapidas::rodar(const PassoDaAcao& p) {
    const auto casa = [](std::vector<std::string> v) -> nucleo::Resultado<std::vector<std::string>> {
        for (auto& a : v)
            if (a == "{casa}") {
                const auto c = nucleo::pasta_do_usuario();
                if (!c) return nucleo::erro("pasta do usuário desconhecida");
                a = c->string();
            }
        return v;
    };
    switch (p.tipo) {
        case Tipo::energia:
            return s_.energia(p.energia);
        case Tipo::area_de_trabalho:
            return s_.alternar_area_de_trabalho();
        case Tipo::layout:
            return s_.proximo_layout();
        case Tipo::icones:
            return nucleo::erro("área de trabalho indisponível");
        case Tipo::metodo:
            return s_.chamar(p.metodo);
        case Tipo::teclas:
            return s_.tocar_teclas(p.args);
        case Tipo::tecla_do_lancador: {
            const auto t = s_.tecla_do_lancador();
            if (!t) return nucleo::erro("nenhuma tecla abre o lançador");
            return s_.tocar_teclas({*t});
        }
        case Tipo::painel:
            return s_.pedir_ao_painel(p.args.at(0), p.args.at(1));
        case Tipo::pasta: {
            auto a = casa(p.args);
            if (!a) return a.falha();
            std::string uri = a->front();
            if (uri.starts_with("/")) uri = "file://" + uri;
            return s_.mostrar_pasta(uri);
        }
        case Tipo::programa: {
            auto a = casa(p.args);
            if (!a) return a.falha();
            return s_.iniciar(*a);
        }
    }
    return nucleo::erro(std::string(kSemEquivalente));
}

nucleo::Status AcoesRapidas::servir(const DestinoDaAcao& d) {
    std::optional<nucleo::Status> ultimo;
    for (const auto& p : d.passos) {
        if (!pode(p)) continue;
        ultimo = rodar(p);
        if (*ultimo) return *ultimo;
    }
    return ultimo ? *ultimo : nucleo::Status(nucleo::erro(std::string(kSemEquivalente)));
}

nucleo::Status AcoesRapidas::executar(std::string_view qual) {
    const auto d = destino_da_acao(qual);
    if (!d) {
        nucleo::registrar_log("erro", "acao_windows", "destino desconhecido: erro");
        return nucleo::erro(std::string(kAcaoDesconhecida));
    }
    const nucleo::Status s = servir(*d);
    if (s) {
        nucleo::registrar_log("info", "acao_windows", std::string(qual) + ": ok");
        return s;
    }
    // Nothing on this session serves it: the control that asked says so
    // (the page usually knows beforehand, from disponiveis); the log keeps one
    // warning, not a line per click.
    if (s.erro() == kSemEquivalente) {
        avisar_sem_equivalente({std::string(qual)});
        return s;
    }
    // Every way this session has was tried and failed: the control that asked
    // shows why, and the log keeps one line per action and reason, not one
    // per click.
    const std::string linha = std::string(qual) + ": erro (" + s.erro() + ")";
    nucleo::registrar_aviso_uma_vez("acao_windows " + linha, "acao_windows", linha);
    return s;
}

std::map<std::string, bool> AcoesRapidas::disponiveis() {
    std::map<std::string, bool> r;
    std::vector<std::string> sem;
    for (const auto& [palavra, d] : tabela()) {
        bool ok = false;
        for (const auto& p : d.passos)
            if ((ok = pode(p))) break;
        if (!ok) sem.push_back(palavra);
        r[palavra] = ok;
    }
    avisar_sem_equivalente(sem);
    return r;
}

bool AcoesRapidas::abrir_lancador() {
    const nucleo::Status s = servir(destino_do_lancador());
    if (s) return true;
    if (s.erro() == kSemEquivalente)
        nucleo::registrar_aviso_uma_vez("menu-iniciar", "acao_windows",
                                        "sem lançador de aplicativos nesta sessão (" +
                                            std::string(plataforma::nome_do_desktop(s_.desktop())) +
                                            "): o botão Iniciar abre o menu da barra");
    else
        nucleo::registrar_aviso_uma_vez(
            "menu-iniciar-falhou", "acao_windows",
            "o lançador de aplicativos não abriu (" + s.erro() + "): o botão Iniciar abre o menu da barra");
    return false;
}

}  // namespace trelvo::sistema
