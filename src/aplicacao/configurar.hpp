#pragma once
// What the start decides from the loaded configuration and the copy's
// install: each a pure function, which the parts of the running program
// (src/app/montagem.cpp) act on.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/config.hpp"
#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::aplicacao {

inline constexpr std::string_view kJanelaPrincipalAusente = "janela principal ausente";
inline constexpr std::chrono::milliseconds kAtrasoDoPainelReserva{3000};

// The autostart entry at start: only ever switched on, never for a copy a
// package installed. A copy from the installer writes its entry again; any
// other mends only an entry whose program is gone, and creates none.
enum class InicioComASessao { manter, escrever, renovar_sem_programa };
InicioComASessao inicio_com_a_sessao(const nucleo::Configuracao& c, bool empacotado, bool do_instalador);

// The taskbar's mode at start: the user's only once the consent was answered.
nucleo::ModoBarraWindows modo_inicial_da_barra_windows(const nucleo::Configuracao& c);
bool tempo_de_tela_em_uso(const nucleo::Configuracao& c);
std::int32_t altura_da_barra(const nucleo::Configuracao& c);

// Acrylic follows the system's transparency setting, on when unreadable;
// the covering windows are tracked for the glass only when `vidro` is on too.
bool material_translucido(std::optional<bool> transparencia_do_sistema);
bool acompanhar_janelas_do_vidro(const nucleo::Configuracao& c, std::optional<bool> transparencia_do_sistema);

// The updater: every precondition or nothing. A copy the installer did not
// put there (a system package, a build) is updated by what installed it,
// which the start says once (kAtualizadorSemInstalador).
struct Atualizador {
    enum class Acao { nenhuma, sem_instalador, verificar } acao = Acao::nenhuma;
    std::string base;  // verificar: the folder of the first endpoint
};
Atualizador decidir_atualizador(const nucleo::Json& configuracao, bool empacotado, bool do_instalador);
inline constexpr std::string_view kAtualizadorSemInstalador =
    "sem o instalador, o atualizador não roda: esta cópia é atualizada pelo gerenciador de pacotes do sistema (ou "
    "por uma compilação nova)";

// Whether the welcome is done: boasVindasConcluida, or when absent,
// consentimentoRespondido.
bool boas_vindas_concluidas(const nucleo::Configuracao& c);

// The folder of the first update endpoint ("…/latest.json" -> "…/"); an
// error when the list is empty or its first entry is not an absolute URL.
nucleo::Resultado<std::string> base_de_atualizacao(const nucleo::Json& endpoints);

// The updater's preconditions (apart from the package and installer ones):
// a pubkey that is a text not blank after trimming and a non-empty list of
// endpoints the base accepts. The base, or none.
std::optional<std::string> base_do_atualizador(const nucleo::Json& configuracao);

}  // namespace trelvo::aplicacao
