#pragma once
// Quick actions: the page names an action by a short word and the desktop is
// asked for its counterpart (a settings panel, a folder, a tool, a key
// action, a power action). The outcome is only logged; only a word outside
// the table fails the command.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/resultado.hpp"
#include "plataforma/ferramentas.hpp"

namespace trelvo::sistema {

inline constexpr std::string_view kAcaoDesconhecida = "ação desconhecida";
inline constexpr std::string_view kSemEquivalente = "sem equivalente neste sistema";

struct DestinoDaAcao {
    enum class Tipo { programa, energia, area_de_trabalho, layout, icones } tipo = Tipo::programa;
    // programa: candidate argument vectors, the first whose program exists
    // is started; "{casa}" in an argument stands for the user's home.
    std::vector<std::vector<std::string>> candidatos;
    plataforma::AcaoDeEnergia energia = plataforma::AcaoDeEnergia::desligar;
};

// The row of a word, compared whole and case-sensitively; none outside the table.
std::optional<DestinoDaAcao> destino_da_acao(std::string_view qual);
// Every word of the table, in table order.
const std::vector<std::string>& palavras_das_acoes();

class AcoesWindows {
public:
    explicit AcoesWindows(plataforma::AcoesDoSistema& sistema) : s_(sistema) {}
    // Null for every word of the table, whatever the outcome (logged with
    // origin "acao_windows"); kAcaoDesconhecida otherwise.
    nucleo::Status executar(std::string_view qual);

private:
    nucleo::Status rodar(const DestinoDaAcao& d);
    plataforma::AcoesDoSistema& s_;
};

}  // namespace trelvo::sistema
