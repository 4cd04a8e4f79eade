#include "sistema/ferramentas/acao_windows.hpp"

#include <map>

#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"

namespace trelvo::sistema {

namespace {

using Tipo = DestinoDaAcao::Tipo;
using Argv = std::vector<std::string>;
using plataforma::AcaoDeEnergia;

DestinoDaAcao programas(std::vector<Argv> c) { return {Tipo::programa, std::move(c), {}}; }
DestinoDaAcao painel(const char* gnome, std::vector<Argv> outros = {}) {
    std::vector<Argv> c{{"gnome-control-center", gnome}};
    for (auto& o : outros) c.push_back(std::move(o));
    return programas(std::move(c));
}
DestinoDaAcao energia(AcaoDeEnergia a) { return {Tipo::energia, {}, a}; }

// The desktop counterparts; a row with no candidates has none on this system.
const std::vector<std::pair<std::string, DestinoDaAcao>>& tabela() {
    static const std::vector<std::pair<std::string, DestinoDaAcao>> t = {
        {"som", painel("sound", {{"pavucontrol"}})},
        {"apps", programas({{"gio", "open", "applications:///"}})},
        {"rede", painel("network", {{"nm-connection-editor"}})},
        {"discos", programas({{"baobab"}, {"gnome-disks"}})},
        {"armazenamento", programas({{"baobab"}, {"gnome-disks"}})},
        {"camera", painel("camera")},
        {"captura",
         programas({{"gnome-screenshot", "--interactive"}, {"xfce4-screenshooter"}, {"spectacle", "--region"}})},
        {"lixeira", programas({{"gio", "open", "trash:///"}})},
        {"sistema", painel("info-overview")},
        {"eventos", programas({{"gnome-logs"}})},
        {"energia", painel("power", {{"xfce4-power-manager-settings"}})},
        {"hotspot", painel("wifi")},
        {"explorer", programas({{"xdg-open", "{casa}"}})},
        {"economia", painel("power", {{"xfce4-power-manager-settings"}})},
        {"gerenciador", programas({{"gnome-system-monitor"}, {"xfce4-taskmanager"}, {"mate-system-monitor"}})},
        {"luz-noturna", painel("display")},
        {"dispositivos", painel("bluetooth", {{"blueman-manager"}})},
        {"nao-perturbe", painel("notifications")},
        {"configuracoes", programas({{"gnome-control-center"}, {"xfce4-settings-manager"}})},
        {"gerenciamento", programas({{"gnome-disks"}})},
        {"terminal", programas({{"x-terminal-emulator"}, {"gnome-terminal"}, {"xfce4-terminal"}, {"xterm"}})},
        {"busca", programas({})},
        {"executar", programas({})},
        {"trocar-teclado", {Tipo::layout, {}, {}}},
        {"area-de-trabalho", {Tipo::area_de_trabalho, {}, {}}},
        {"icones", {Tipo::icones, {}, {}}},
        {"desligar", energia(AcaoDeEnergia::desligar)},
        {"reiniciar", energia(AcaoDeEnergia::reiniciar)},
        {"sair-conta", energia(AcaoDeEnergia::sair_da_conta)},
        {"suspender", energia(AcaoDeEnergia::suspender)},
    };
    return t;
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

nucleo::Status AcoesWindows::rodar(const DestinoDaAcao& d) {
    switch (d.tipo) {
        case Tipo::energia:
            return s_.energia(d.energia);
        case Tipo::area_de_trabalho:
            return s_.alternar_area_de_trabalho();
        case Tipo::layout:
            return s_.proximo_layout();
        case Tipo::icones:
            return nucleo::erro("área de trabalho indisponível");
        case Tipo::programa:
            break;
    }
    const auto casa = nucleo::pasta_do_usuario();
    for (const auto& c : d.candidatos) {
        if (!s_.programa_existe(c.front())) continue;
        Argv argv = c;
        for (auto& a : argv)
            if (a == "{casa}") {
                if (!casa) return nucleo::erro("pasta do usuário desconhecida");
                a = casa->string();
            }
        return s_.iniciar(argv);
    }
    return nucleo::erro(std::string(kSemEquivalente));
}

nucleo::Status AcoesWindows::executar(std::string_view qual) {
    const auto d = destino_da_acao(qual);
    if (!d) {
        nucleo::registrar_log("erro", "acao_windows", "destino desconhecido: erro");
        return nucleo::erro(std::string(kAcaoDesconhecida));
    }
    const nucleo::Status s = rodar(*d);
    if (s) nucleo::registrar_log("info", "acao_windows", std::string(qual) + ": ok");
    else nucleo::registrar_log("erro", "acao_windows", std::string(qual) + ": erro (" + s.erro() + ")");
    return nucleo::Status::sucesso();
}

}  // namespace trelvo::sistema
