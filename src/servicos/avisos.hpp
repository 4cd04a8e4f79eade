#pragma once
// Calendar reminders: the page hands over the whole list of reminder
// requests whenever it changes; one thread ("agenda-avisos") keeps the newest
// list, sleeps until the next request is due and fires each at most once: a
// toast before a meeting or on a holiday's eve, or a pause of the playing
// media when a meeting with a meeting link starts. What fired is kept for 90
// days in agenda-avisos.json, so neither a restart nor a new list repeats it.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "aplicacao/servicos.hpp"
#include "nucleo/caixa.hpp"
#include "nucleo/json.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/resultado.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/midia.hpp"
#include "servicos/ativacao.hpp"

namespace trelvo::servicos {

inline constexpr std::string_view kArquivoAvisos = "agenda-avisos.json";
inline constexpr std::uint64_t kJanelaPausaMs = 20'000;
inline constexpr std::uint64_t kJanelaFeriadoMs = 60'000;
inline constexpr std::uint64_t kNovaTentativaMs = 5'000;
inline constexpr std::uint64_t kEsperaMaximaMs = 5'000;
inline constexpr std::uint64_t kRetencaoMs = 7'776'000'000;  // 90 days
inline constexpr std::string_view kCanalFechado = "sending on a closed channel";

enum class TipoAviso { Reuniao, Pausa, Feriado };

struct Aviso {
    TipoAviso tipo = TipoAviso::Reuniao;
    std::uint64_t inicio = 0;  // milliseconds since 1970 (UTC)
    std::string titulo, texto, entrar;
    std::optional<std::string> link;
};

struct Pedido {
    std::string chave;  // the request's identity: the same chave is the same reminder
    Aviso aviso;
};

// The list as the command receives it ({chave, aviso} objects); the reason
// of the first bad member otherwise.
nucleo::Resultado<std::vector<Pedido>> ler_pedidos(const nucleo::Json& lista);

// The agenda widget's options as far as reminders go.
struct OpcoesAvisos {
    bool reuniao = true;
    std::uint64_t antecedencia_ms = 600'000;
    bool pausar = false;
    bool feriado = false;  // on, and the holidays layer shown
};
OpcoesAvisos ler_opcoes_avisos(const nucleo::Json& agenda);

// SHA-256 of chave in unpadded URL-safe base64: 43 characters. Its first 16
// are the toast's tag.
std::string resumo_do_pedido(std::string_view chave);

// The record holds a short line per reminder fired in the last 90 days: a
// larger file is set aside unread.
inline constexpr std::uintmax_t kMaiorRegistroDeAvisos = 4u << 20;

// The fired reminders: digest -> instant fired. Read from the file once, on
// the first request that reaches its window; written after every change. A
// file that can't be read counts as empty and is set aside (name.corrompido,
// then numbered copies) before the first save; while it can't be moved,
// nothing is saved over it.

class RegistroDeAvisos {
public:
    explicit RegistroDeAvisos(std::filesystem::path arquivo) : arquivo_(std::move(arquivo)) {}

    enum class Desfecho { JaDisparado, Disparado, Falhou };
    struct ResultadoDisparo {
        Desfecho desfecho;
        std::string erro;
    };
    // Records the digest, runs agir, and takes the digest back when agir
    // fails; all under one lock, so one reminder never fires twice.
    ResultadoDisparo disparar(const std::string& resumo, std::uint64_t agora_ms,
                              const std::function<nucleo::Status()>& agir);

    std::map<std::string, std::uint64_t> copia();

private:
    void carregar();          // m_ held
    nucleo::Status gravar();  // m_ held

    std::filesystem::path arquivo_;
    std::mutex m_;
    bool carregado_ = false;
    bool protegido_ = false;  // an unreadable file is still in place: saves would lose it
    std::map<std::string, std::uint64_t> mapa_;
};

// What firing does outside.
class AcoesDeAviso {
public:
    virtual ~AcoesDeAviso() = default;
    // The activation scheme's registration; run until it succeeds once.
    virtual nucleo::Status registrar_protocolo() = 0;
    virtual nucleo::Status mostrar_aviso(const std::string& tag, const std::string& titulo, const std::string& texto,
                                         const std::optional<std::pair<std::string, std::string>>& entrar) = 0;
    // Pauses the first playing media session that accepts it; success also
    // when nothing plays.
    virtual nucleo::Status pausar_midia() = 0;
};

// The first playing session that takes the pause is paused, and no other;
// nothing playing is a success; otherwise the last failure.
nucleo::Status pausar_midia_tocando(plataforma::GerenteDeMidia& gerente);

// The program's actions: toasts through the activation side, the pause
// through the system's media sessions.
class AcoesDoPrograma final : public AcoesDeAviso {
public:
    AcoesDoPrograma(std::shared_ptr<Avisador> avisador, std::shared_ptr<plataforma::GerenteDeMidia> midia)
        : avisador_(std::move(avisador)), midia_(std::move(midia)) {}
    nucleo::Status registrar_protocolo() override { return avisador_->registrar_protocolo(); }
    nucleo::Status mostrar_aviso(const std::string& tag, const std::string& titulo, const std::string& texto,
                                 const std::optional<std::pair<std::string, std::string>>& entrar) override {
        return avisador_->mostrar_aviso(tag, titulo, texto, entrar);
    }
    nucleo::Status pausar_midia() override { return pausar_midia_tocando(*midia_); }

private:
    std::shared_ptr<Avisador> avisador_;
    std::shared_ptr<plataforma::GerenteDeMidia> midia_;
};

// The worker's state and one pass over it; the thread's loop only waits.
class TrabalhoDeAvisos {
public:
    TrabalhoDeAvisos(AcoesDeAviso& acoes, RegistroDeAvisos& registro, std::function<nucleo::Json()> opcoes_da_agenda)
        : acoes_(acoes), registro_(registro), opcoes_(std::move(opcoes_da_agenda)) {}

    // The newest list replaces the working list whole.
    void receber(std::vector<Pedido> lista) { lista_ = std::move(lista); }
    // Fires what is due at agora_ms, drops what is disabled, missed or fired;
    // the next instant something is due, none when nothing is pending.
    std::optional<std::uint64_t> passar(std::uint64_t agora_ms);
    const std::vector<Pedido>& pendentes() const { return lista_; }

private:
    enum class Decisao { Manter, Largar };
    Decisao avaliar(const OpcoesAvisos& op, const Pedido& p, std::uint64_t agora_ms,
                    std::optional<std::uint64_t>& proximo);
    nucleo::Status agir(const Pedido& p, const std::string& resumo);

    AcoesDeAviso& acoes_;
    RegistroDeAvisos& registro_;
    std::function<nucleo::Json()> opcoes_;
    std::vector<Pedido> lista_;
    bool protocolo_registrado_ = false;
};

// The milliseconds to wait before the next pass: 1 to 5,000.
std::uint64_t espera_ate(std::uint64_t proximo_ms, std::uint64_t agora_ms);

// The command's channel to the worker. No thread until the first non-empty
// list; then every list is posted, and the newest one queued wins.
class CanalAvisos final : public aplicacao::CanalAgenda {
public:
    struct Dependencias {
        std::shared_ptr<AcoesDeAviso> acoes;
        std::filesystem::path arquivo;                   // agenda-avisos.json
        std::function<nucleo::Json()> opcoes_da_agenda;  // the agenda widget's options, copied under the config lock
        nucleo::Relogio* relogio = &nucleo::relogio_padrao();
    };
    explicit CanalAvisos(Dependencias d);
    ~CanalAvisos() override { parar(); }

    nucleo::Status programar_avisos(nucleo::Json pedidos) override;
    // Closes the mailbox and joins the worker; later lists are refused.
    void parar();

private:
    void rodar();
    std::uint64_t agora_ms() const;

    Dependencias d_;
    RegistroDeAvisos registro_;
    std::mutex m_;  // the worker's start and the close
    // The page's lists: only the newest waiting one counts.
    nucleo::CaixaDeMensagens<std::vector<Pedido>> caixa_{1, nucleo::QuandoCheia::descartar_a_mais_antiga};
    bool iniciado_ = false;
    nucleo::Trabalhador trabalhador_{"agenda-avisos", "agenda"};
};

}  // namespace trelvo::servicos
