#include <poll.h>
#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/avisos_de_pastas.hpp"
#include "plataforma/pulse/som_pulse.hpp"

namespace trelvo::plataforma {

namespace {

namespace fs = std::filesystem;

// The folder the server's socket appears in, and the socket's name: libpulse's
// own default, which only PULSE_SERVER (another server) overrides.
struct LocalDoSocket {
    fs::path pasta;
    std::string nome;
};

std::optional<LocalDoSocket> local_do_socket() {
    const char* servidor = std::getenv("PULSE_SERVER");
    if (servidor && *servidor) return std::nullopt;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    if (!run || !*run) return std::nullopt;
    return LocalDoSocket{fs::path(run) / "pulse", "native"};
}

class VigiaPulse final : public Vigia {
public:
    VigiaPulse(std::optional<LocalDoSocket> local, AoMudar ao_mudar)
        : local_(std::move(local)), ao_mudar_(std::move(ao_mudar)) {
        parar_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        trabalhador_.ao_acordar([this] {
            {
                std::lock_guard lk(m_);
                if (ml_) pa_mainloop_wakeup(ml_);
            }
            const std::uint64_t um = 1;
            if (parar_fd_ >= 0) (void)!::write(parar_fd_, &um, sizeof um);
        });
        (void)trabalhador_.iniciar([this] { executar(); });
    }

    ~VigiaPulse() override {
        trabalhador_.parar();
        if (parar_fd_ >= 0) ::close(parar_fd_);
    }

private:
    void executar() {
        while (!trabalhador_.parado()) {
            if (ouvir_servidor()) {
                tentativas_ = 0;
                // The server went: the readers' answers change with it.
                if (!trabalhador_.parado()) ao_mudar_();
            }
            if (!trabalhador_.parado()) esperar_socket();
        }
    }

    // Connects and passes every change on until the connection ends; false
    // when no connection was made.
    bool ouvir_servidor() {
        pa_mainloop* ml = pa_mainloop_new();
        if (!ml) return false;
        {
            std::lock_guard lk(m_);
            ml_ = ml;
        }
        pa_proplist* pl = pa_proplist_new();
        pa_proplist_sets(pl, PA_PROP_APPLICATION_NAME, "Trelvo");
        pa_proplist_sets(pl, PA_PROP_APPLICATION_ID, "trelvo");
        pa_context* ctx = pa_context_new_with_proplist(pa_mainloop_get_api(ml), "Trelvo", pl);
        pa_proplist_free(pl);
        bool pronto = false;
        if (ctx && pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            pa_context_set_subscribe_callback(
                ctx,
                [](pa_context*, pa_subscription_event_type_t, std::uint32_t, void* u) {
                    static_cast<VigiaPulse*>(u)->mudou_ = true;
                },
                this);
            bool inscrito = false;
            while (!trabalhador_.parado()) {
                const auto estado = pa_context_get_state(ctx);
                if (!PA_CONTEXT_IS_GOOD(estado)) break;
                if (estado == PA_CONTEXT_READY && !inscrito) {
                    inscrito = true;
                    pronto = true;
                    const auto mascara = static_cast<pa_subscription_mask_t>(
                        PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SINK_INPUT |
                        PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_CARD);
                    if (pa_operation* op = pa_context_subscribe(ctx, mascara, nullptr, nullptr)) pa_operation_unref(op);
                    ao_mudar_();
                }
                if (pa_mainloop_iterate(ml, 1, nullptr) < 0) break;
                // A burst of notices taken in one turn is one change.
                if (mudou_.exchange(false)) ao_mudar_();
            }
            pa_context_disconnect(ctx);
        }
        if (ctx) pa_context_unref(ctx);
        {
            std::lock_guard lk(m_);
            ml_ = nullptr;
        }
        pa_mainloop_free(ml);
        return pronto;
    }

    // Sleeps until the socket's folder gains an entry (a server starting), or
    // the stop; where the server is not local, for a while that doubles up to
    // half a minute. A socket that is there but refused is retried a few times
    // while its server finishes starting, then left until a new one appears.
    void esperar_socket() {
        if (!local_) {
            // A server named by PULSE_SERVER: nothing here tells when it comes back.
            esperar(nullptr, 1000 << std::min(tentativas_++, 5));
            return;
        }
        // The folder, or, while it is missing, the nearest folder above it
        // waiting for it; watched before the socket is looked for, so that a
        // server starting in between is not missed.
        const auto avisos = vigiar_pastas({local_->pasta});
        if (!avisos) {
            // Logged once where the notices are refused.
            nucleo::registrar_aviso_uma_vez("vigia-som-inotify", "sistema",
                                            "sem avisos de pastas: o servidor de som é procurado de tempos em tempos");
            esperar(nullptr, 1000 << std::min(tentativas_++, 5));
            return;
        }
        std::error_code ec;
        if (fs::exists(local_->pasta / local_->nome, ec) && tentativas_++ < 8) {
            // There already: a server still starting, or one that is gone.
            esperar(avisos.get(), 100 << std::min(tentativas_, 5));
        } else {
            esperar(avisos.get(), -1);
        }
    }

    // Sleeps up to ms (-1: no limit) for the stop or for a notice about the
    // socket's folder, which starts the retries afresh; notices about other
    // entries of the folder above are taken and the sleep goes on.
    void esperar(AvisosDePastas* avisos, int ms) {
        using namespace std::chrono;
        const auto fim = steady_clock::now() + milliseconds(ms);
        for (;;) {
            const auto resta = duration_cast<milliseconds>(fim - steady_clock::now()).count();
            pollfd fds[2] = {{parar_fd_, POLLIN, 0}, {avisos ? avisos->descritor() : -1, POLLIN, 0}};
            const int r = ::poll(fds, avisos ? 2 : 1, ms < 0 ? -1 : static_cast<int>(std::max<long long>(resta, 0)));
            if (r <= 0 || fds[0].revents != 0 || !avisos || !(fds[1].revents & POLLIN)) return;
            if (avisos->tomar()) {
                tentativas_ = 0;
                return;
            }
        }
    }

    const std::optional<LocalDoSocket> local_;
    const AoMudar ao_mudar_;
    std::atomic<bool> mudou_{false};
    int parar_fd_ = -1;
    int tentativas_ = 0;
    std::mutex m_;
    pa_mainloop* ml_ = nullptr;  // under m_, to wake it for the stop
    nucleo::Trabalhador trabalhador_{"vigia-som", "sistema"};
};

}  // namespace

std::unique_ptr<Vigia> vigiar_servidor_pulse(AoMudar ao_mudar) {
    return std::make_unique<VigiaPulse>(local_do_socket(), std::move(ao_mudar));
}

}  // namespace trelvo::plataforma
