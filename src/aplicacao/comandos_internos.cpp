#include "aplicacao/comandos_internos.hpp"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "aplicacao/atalho.hpp"
#include "aplicacao/comandos_config.hpp"
#include "nucleo/log.hpp"

namespace trelvo::aplicacao {

namespace {

// The front end's log lines, written off the main thread in the order their calls came in: lines
// are queued on the calling thread, and one task of the blocking pool at a time writes what is
// queued. A page that logs faster than the file takes it loses the lines past kMaximo, and the
// log says how many.
class LinhasDasPaginas : public std::enable_shared_from_this<LinhasDasPaginas> {
public:
    static constexpr std::size_t kMaximo = 4096;
    static constexpr std::size_t kCaracteres = 500;  // of a message, as widget_log keeps them

    explicit LinhasDasPaginas(nucleo::PoolBloqueante& pool) : pool_(pool) {}

    // Kept as small as widget_log writes them, so that a full queue holds little.
    void registrar(std::string_view widget, std::string_view nivel, std::string_view msg) {
        Linha linha{nucleo::filtrar_area_widget(widget), std::string(nivel.substr(0, 8)),
                    nucleo::cortar_caracteres(msg, kCaracteres)};
        {
            std::lock_guard lk(m_);
            if (linha.nivel == "aviso" && !primeiro_aviso(linha)) return;
            if (fila_.size() >= kMaximo) {
                ++descartadas_;
                return;
            }
            fila_.push_back(std::move(linha));
            if (escrevendo_) return;
            escrevendo_ = true;
        }
        // The pool takes no more work once the program is leaving: the line is written here.
        if (!pool_.executar([self = shared_from_this()] { self->escrever(); })) escrever();
    }

private:
    struct Linha {
        std::string widget, nivel, msg;
    };

    // A page writes a warning once, but a panel's page starts afresh at every opening: the same
    // warning from the same area is written once a run. Past kAvisosLembrados distinct ones, new
    // warnings are written as they come rather than remembered.
    static constexpr std::size_t kAvisosLembrados = 1024;
    bool primeiro_aviso(const Linha& l) {
        std::string chave = l.widget + '\n' + l.msg;
        if (avisos_.contains(chave)) return false;
        if (avisos_.size() < kAvisosLembrados) avisos_.insert(std::move(chave));
        return true;
    }

    void escrever() {
        for (;;) {
            std::deque<Linha> lote;
            std::size_t descartadas = 0;
            {
                std::lock_guard lk(m_);
                if (fila_.empty()) {
                    escrevendo_ = false;
                    return;
                }
                lote.swap(fila_);
                descartadas = std::exchange(descartadas_, 0);
            }
            for (const auto& l : lote) nucleo::widget_log(l.widget, l.nivel, l.msg);
            if (descartadas)
                nucleo::registrar_log(
                    "aviso", "ipc", std::to_string(descartadas) + " linhas de log das páginas descartadas: fila cheia");
        }
    }

    nucleo::PoolBloqueante& pool_;
    std::mutex m_;
    std::deque<Linha> fila_;
    std::unordered_set<std::string> avisos_;
    std::size_t descartadas_ = 0;
    bool escrevendo_ = false;
};

}  // namespace

void instalar_comandos_internos(nucleo::Despachante& d, const ContextoComandos& ctx) {
    d.instalar<"sair">([ctx]() -> nucleo::RespostaComando {
        ctx.app->sair(0);
        return nullptr;
    });

    d.instalar<"nova_janela">([ctx](const nucleo::Chamada<"nova_janela">& c) -> nucleo::RespostaComando {
        ctx.barra->fechar_painel_atual(false);
        (void)ctx.janelas->abrir_nova_janela(nucleo::id_janela_de_json(c.arg<"id">()));
        return nullptr;
    });

    d.instalar<"agir_por_atalho">([ctx](const nucleo::Chamada<"agir_por_atalho">& c) -> nucleo::RespostaComando {
        std::vector<nucleo::IdJanela> ids;
        for (std::int64_t id : c.arg<"ids">()) ids.push_back(nucleo::id_janela_de_json(id));
        auto r = agir_por_atalho(
            *ctx.janelas, [&] { ctx.barra->fechar_painel_atual(false); }, ids, c.arg<"fixado">(), c.arg<"nova">());
        return nucleo::Json(r);
    });

    d.instalar<"aplicar_ocultar_barra">(
        [ctx](const nucleo::Chamada<"aplicar_ocultar_barra">& c) -> nucleo::RespostaComando {
            // ocultaSemTeclaWindows was read (it must be a boolean) but the bar does not use it.
            const bool oculta = c.arg<"oculta">();
            const nucleo::ModoEsconder modo = c.arg<"modo">();
            auto barra = ctx.barra;
            (void)ctx.app->postar([barra, oculta, modo] { barra->aplicar_ocultacao(oculta, modo); });
            return nullptr;
        });

    d.instalar<"programar_avisos_agenda">(
        [ctx](const nucleo::Chamada<"programar_avisos_agenda">& c) -> nucleo::RespostaComando {
            if (c.janela().rotulo != "main") return nucleo::Erro{std::string(kAvisoForaDaBarra)};
            if (!ctx.agenda) return nucleo::Erro{nucleo::texto_comando_indisponivel("programar_avisos_agenda")};
            return ctx.agenda->programar_avisos(c.arg<"pedidos">());
        });

    // The reminder family's destination check: the command's answer is false,
    // whatever the window and its argument (which the table checks).
    d.instalar<"agenda_aviso_destino_teste">([]() -> nucleo::RespostaComando { return nucleo::Json(false); });

    d.instalar<"widget_log">([linhas = std::make_shared<LinhasDasPaginas>(d.pool())](
                                 const nucleo::Chamada<"widget_log">& c) -> nucleo::RespostaComando {
        linhas->registrar(c.arg<"widget">(), c.arg<"nivel">(), c.arg<"msg">());
        return nullptr;
    });

    d.instalar<"idioma_windows">([ctx]() -> nucleo::RespostaComando {
        return nucleo::Json(ctx.ler_idioma ? ctx.ler_idioma() : ler_idioma_windows());
    });
}

void instalar_comandos(nucleo::Despachante& d, const ContextoComandos& ctx) {
    instalar_comandos_internos(d, ctx);
    instalar_comandos_config(d, ctx);
}

}  // namespace trelvo::aplicacao
