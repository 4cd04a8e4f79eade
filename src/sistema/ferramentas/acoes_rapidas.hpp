#pragma once
// Quick actions: the page names an action by a short word and the desktop is
// asked for its counterpart (a settings panel, a folder, a tool, a key
// action, a power action). Each word has its ways in order, the running
// desktop's own tools first; the first way this session has serves it, the
// next ones only when it fails. A word outside the table fails the command,
// and so does one whose every way failed.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/resultado.hpp"
#include "plataforma/ferramentas.hpp"

namespace trelvo::sistema {

inline constexpr std::string_view kAcaoDesconhecida = "ação desconhecida";
inline constexpr std::string_view kSemEquivalente = "sem equivalente neste sistema";

// One way to serve an action.
struct PassoDaAcao {
    enum class Tipo {
        programa,           // args: the argument vector; "{casa}" stands for the user's home
        metodo,             // a method of a session service
        teclas,             // args: keysyms pressed together
        tecla_do_lancador,  // the key the desktop's settings bind to its launcher
        painel,             // args: the panel's client message and action
        pasta,              // args[0]: a folder's URI shown in the file manager; "{casa}" the home
        energia,
        area_de_trabalho,
        layout,
        icones,
    } tipo = Tipo::programa;
    std::vector<std::string> args;
    plataforma::MetodoDbus metodo;
    plataforma::AcaoDeEnergia energia = plataforma::AcaoDeEnergia::desligar;
    std::optional<plataforma::Desktop> desktop;  // serves only in that desktop
    std::string requer_servico;                  // a session bus name that must have an owner
    std::string requer_processo;                 // a program that must be running
};

struct DestinoDaAcao {
    std::vector<PassoDaAcao> passos;  // none: nothing on Linux does it
};

// The row of a word, compared whole and case-sensitively; none outside the table.
std::optional<DestinoDaAcao> destino_da_acao(std::string_view qual);
// Every word of the table, in table order.
const std::vector<std::string>& palavras_das_acoes();
// The ways to the desktop's own application launcher (the Start button).
const DestinoDaAcao& destino_do_lancador();

class AcoesRapidas {
public:
    explicit AcoesRapidas(plataforma::AcoesDoSistema& sistema) : s_(sistema) {}
    // Null once a way served the word (logged with origin "acao_windows");
    // the last way's error when every way this session has failed (logged
    // once per word and error at "aviso"); kAcaoDesconhecida for a word
    // outside the table. A word this session has no way to serve fails with
    // kSemEquivalente and is logged once at "aviso".
    nucleo::Status executar(std::string_view qual);
    // Whether this session has a way to serve each word of the table; the
    // words without one are logged once each at "aviso".
    std::map<std::string, bool> disponiveis();
    // Opens the desktop's launcher; false when this session has none or
    // every way failed (logged once at "aviso"): the bar's own menu then
    // opens instead.
    bool abrir_lancador();

private:
    bool pode(const PassoDaAcao& p);
    nucleo::Status rodar(const PassoDaAcao& p);
    // The first way that serves; kSemEquivalente when none can.
    nucleo::Status servir(const DestinoDaAcao& d);
    plataforma::AcoesDoSistema& s_;
    // What this object already asked the session, so that one answer to the
    // page asks each question once.
    std::map<std::string, bool> servicos_, processos_, programas_;
};

}  // namespace trelvo::sistema
