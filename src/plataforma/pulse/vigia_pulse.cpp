#include <poll.h>
#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"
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
            esperar(-1, 1000 << std::min(tentativas_++, 5));
            return;
        }
        const int in = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (in < 0) {
            nucleo::registrar_aviso_uma_vez("vigia-som-inotify", "sistema",
                                            "sem inotify: o servidor de som é procurado de tempos em tempos");
            esperar(-1, 1000 << std::min(tentativas_++, 5));
            return;
        }
        constexpr auto kEventos = IN_CREATE | IN_MOVED_TO | IN_ATTRIB;
        std::error_code ec;
        const bool tem_pasta = fs::is_directory(local_->pasta, ec);
        const int w = ::inotify_add_watch(in, (tem_pasta ? local_->pasta : local_->pasta.parent_path()).c_str(),
                                          kEventos | IN_DELETE_SELF | IN_MOVE_SELF);
        if (w < 0) {
            // Nowhere to watch: the runtime folder itself is missing.
            esperar(-1, 1000 << std::min(tentativas_++, 5));
        } else if (tem_pasta && fs::exists(local_->pasta / local_->nome, ec) && tentativas_++ < 8) {
            // There already: a server still starting, or one that is gone.
            esperar(in, 100 << std::min(tentativas_, 5));
        } else {
            esperar(in, -1);
        }
        ::close(in);
    }

    void esperar(int in, int ms) {
        pollfd fds[2] = {{parar_fd_, POLLIN, 0}, {in, POLLIN, 0}};
        const int r = ::poll(fds, in >= 0 ? 2 : 1, ms);
        if (r > 0 && (fds[1].revents & POLLIN)) tentativas_ = 0;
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
