#pragma once
// Updates of the program: a periodic check of the update server's manifest,
// the release found kept for the settings window, and its installation with
// the installer hand-off. Nothing downloaded runs before its signature
// verifies against the configured key.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "manutencao/assinatura.hpp"
#include "manutencao/manifesto.hpp"
#include "manutencao/url.hpp"
#include "nucleo/http/agente_http.hpp"
#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"
#include "nucleo/thread.hpp"
#include "nucleo/trava.hpp"

namespace trelvo::manutencao {

inline constexpr std::chrono::milliseconds kTempoDaVerificacao{20'000};
inline constexpr std::chrono::milliseconds kTempoDoDownload{300'000};
inline constexpr std::chrono::seconds kPrimeiraVerificacao{30};
inline constexpr std::chrono::seconds kIntervaloDeVerificacao{21'600};
// No manifest is this large; an installer larger than this is refused even
// when the manifest gives no size.
inline constexpr std::size_t kLimiteDoManifesto = 1u << 20;
inline constexpr std::uint64_t kLimiteDoInstalador = 512ull << 20;

// The installer's switches for a passive update.
inline const std::vector<std::string> kArgumentosDoInstalador{"/P", "/UPDATE"};

// Why an installation was refused, for the log; the settings window shows its
// own words for each refusal's kind (falha, ocupado, adiado).
inline constexpr std::string_view kAtualizacaoFalhou = "a atualização não foi instalada";
inline constexpr std::string_view kAtualizacaoOcupada = "uma atualização já está sendo instalada";
inline constexpr std::string_view kAtualizacaoTelaCheia =
    "há uma janela em tela cheia; a atualização fica para quando ela sair";

// The updater's settings as the context holds them, checked and parsed:
// the key, the manifest's address and the update folder.
struct ConfigAtualizador {
    ChavePublicaMinisign chave;
    Url endpoint;
    Url pasta;
};
nucleo::Resultado<ConfigAtualizador> ler_config_atualizador(const nucleo::Json& config);

// A release as the check found it. Copies are cheap; installation works on one.
struct RegistroAtualizacao {
    std::string versao;
    Url url;
    std::string assinatura;
    std::optional<std::uint64_t> tamanho;
    std::chrono::milliseconds tempo_limite = kTempoDaVerificacao;
    std::function<void()> antes_de_sair;
};

// Managed state while the updater is wired.
struct Atualizacao {
    nucleo::TravaEnvenenavel<std::optional<RegistroAtualizacao>> pendente;
    std::atomic<bool> instalando{false};
};

// What the updater uses of the rest of the program.
struct AmbienteAtualizador {
    nucleo::AgenteHttp* agente = nullptr;  // the shared agent when null
    std::string versao_atual;
    std::vector<std::string> argumentos;  // this run's own arguments, handed on to the installer
    AlvoDeAtualizacao alvo = alvo_deste_programa();
    std::function<void()> antes_de_sair;  // puts the Windows taskbar back
    // A private folder for the installer; none when there is none.
    std::function<std::optional<std::filesystem::path>()> pasta_do_instalador;
    // Starts a program detached, with an argument vector; false when it can't.
    std::function<bool(const std::filesystem::path&, const std::vector<std::string>&)> iniciar;
    // Ends the process at once with the code (the exit event does not run).
    std::function<void(int)> sair;
};

class Atualizador {
public:
    Atualizador(ConfigAtualizador config, AmbienteAtualizador ambiente);

    const Url& pasta() const { return config_.pasta; }

    // One check: an error, no newer release, or the newer release. The
    // folder rule is not applied here.
    nucleo::Resultado<std::optional<RegistroAtualizacao>> consultar();
    // The installer's bytes, verified.
    nucleo::Resultado<std::string> baixar(const RegistroAtualizacao& r);
    // Verifies again, writes the installer to a new private file, verifies
    // that file, runs the before-exit hook, starts the installer and ends the
    // process. Returns only on failure (or when `sair` returns, in tests).
    nucleo::Status instalar(const RegistroAtualizacao& r, const std::string& bytes);

private:
    nucleo::Resultado<std::filesystem::path> gravar_instalador(const RegistroAtualizacao& r, const std::string& bytes);
    nucleo::AgenteHttp& agente();

    ConfigAtualizador config_;
    AmbienteAtualizador amb_;
};

// The release only when its address passes the folder rule.
std::optional<RegistroAtualizacao> aceitar_lancamento(std::optional<RegistroAtualizacao> r, const Url& pasta);

// Waiting between cycles: false once the thread must end.
class EsperaDoVerificador {
public:
    virtual ~EsperaDoVerificador() = default;
    virtual bool esperar(std::chrono::milliseconds tempo) = 0;
};

// The wait of the worker that runs the checks: its stop cuts it short.
class EsperaDoTrabalhador final : public EsperaDoVerificador {
public:
    explicit EsperaDoTrabalhador(nucleo::Trabalhador& t) : t_(t) {}
    bool esperar(std::chrono::milliseconds tempo) override { return t_.dormir_por(tempo); }

private:
    nucleo::Trabalhador& t_;
};

struct AmbienteVerificador {
    // One check, the folder rule applied.
    std::function<nucleo::Resultado<std::optional<RegistroAtualizacao>>()> ciclo;
    std::shared_ptr<Atualizacao> estado;
    // Sends "atualizacao-disponivel" to the settings window.
    std::function<void(nucleo::Json)> anunciar;
    // Runs once, right before the first check: no installer can be in use then.
    std::function<void()> antes_da_primeira;
    std::chrono::milliseconds primeira = kPrimeiraVerificacao;
};

// What removing the installers of earlier runs did: the names removed and
// the failures, each failure also logged at "aviso" (the removals at "info").
struct LimpezaDeInstaladores {
    std::vector<std::string> removidos;
    std::vector<std::string> falhas;
};

// Removes the regular files of the installer folder that were written and
// last changed before `inicio` (this process's start), so that the installers
// of earlier updates don't pile up. Links are never followed (the folder
// itself included), sub-folders and anything else stay, and a file of this
// run is never touched. A missing folder is nothing to do.
LimpezaDeInstaladores remover_instaladores_antigos(const std::filesystem::path& pasta,
                                                   std::chrono::system_clock::time_point inicio);

// One cycle: check, then store and announce, or log the failure.
void executar_ciclo(const AmbienteVerificador& amb);

// The update thread's body: `primeira` (30 s), then a cycle every 6 hours
// after the previous one ended, until the wait says to stop.
// `antes_da_primeira` runs after the first wait.
void verificar_atualizacoes(const AmbienteVerificador& amb, EsperaDoVerificador& espera);

// The version text of the stored release, or null (also without updater or
// with a poisoned lock).
nucleo::Json atualizacao_disponivel(const std::shared_ptr<Atualizacao>& estado);

// What instalar_atualizacao needs besides the state.
struct AmbienteInstalacao {
    std::shared_ptr<Atualizacao> estado;       // null: no updater
    std::shared_ptr<Atualizador> atualizador;  // null: no updater
    std::function<bool()> tela_cheia;          // a full-screen application in front
    std::function<void()> reaplicar_barra_windows;
};

// The command's body: null on success, else one of the codes.
nucleo::Status instalar_atualizacao(const AmbienteInstalacao& amb, const std::string& rotulo_chamador);

}  // namespace trelvo::manutencao
