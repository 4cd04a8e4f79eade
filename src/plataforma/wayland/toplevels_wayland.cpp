#include "plataforma/wayland/toplevels_wayland.hpp"
#include "plataforma/ouvintes.hpp"

#include "plataforma/gnome/janelas_gnome.hpp"

#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "ext-foreign-toplevel-list-v1-client-protocol.h"
#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/wayland/toplevels_kde.hpp"
#include "plataforma/wayland/wayland_comum.hpp"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace trelvo::plataforma::wayland {

namespace {

constexpr std::size_t kMaxToplevels = 4096;  // handles past this are dropped at once

class ToplevelsWayland;

// One handle: the state being sent, and the state as of its last done.
struct Alca {
    ToplevelsWayland* dono = nullptr;
    zwlr_foreign_toplevel_handle_v1* wlr = nullptr;
    ext_foreign_toplevel_handle_v1* ext = nullptr;
    Toplevel pendente;
    bool completa = false;
};

class ToplevelsWayland final : public Toplevels {
public:
    ToplevelsWayland(FonteDeToplevels fonte) : fonte_(fonte) {}
    ~ToplevelsWayland() override {
        leitor_.parar();
        for (auto& a : alcas_) destruir(*a);
        if (wlr_) zwlr_foreign_toplevel_manager_v1_destroy(wlr_);
        if (ext_) ext_foreign_toplevel_list_v1_destroy(ext_);
        if (seat_) wl_seat_destroy(seat_);
        if (registro_) wl_registry_destroy(registro_);
        if (d_) wl_display_disconnect(d_);
        if (acordar_fd_ >= 0) ::close(acordar_fd_);
    }

    bool conectar() {
        d_ = wl_display_connect(nullptr);
        if (!d_) return false;
        acordar_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (acordar_fd_ < 0) return false;
        registro_ = wl_display_get_registry(d_);
        wl_registry_add_listener(registro_, &kRegistro, this);
        // The globals, then the toplevels already mapped with their state.
        if (!ida_e_volta(d_, kEsperaDaConexao) || (!wlr_ && !ext_)) return false;
        if (!ida_e_volta(d_, kEsperaDaConexao)) return false;
        // The stop cuts short both the reading and a caller's wait for a change.
        leitor_.ao_acordar([this] {
            const std::uint64_t um = 1;
            (void)!::write(acordar_fd_, &um, sizeof um);
            std::lock_guard lk(m_);
            cv_.notify_all();
        });
        return leitor_.iniciar([this] { ler(); }).ok();
    }

    FonteDeToplevels fonte() const override { return fonte_; }

    std::vector<Toplevel> lista() override {
        std::lock_guard lk(m_);
        return publicadas_;
    }
    std::optional<Toplevel> ler(nucleo::IdJanela j) override {
        std::lock_guard lk(m_);
        for (const auto& t : publicadas_)
            if (t.id == j) return t;
        return std::nullopt;
    }
    nucleo::IdJanela ativa() override {
        std::lock_guard lk(m_);
        for (const auto& t : publicadas_)
            if (t.ativa) return t.id;
        return 0;
    }
    // wlr's list holds XWayland's windows with their state; ext's tells no state.
    FocoForaDaLista foco_fora_da_lista() override {
        return fonte_ == FonteDeToplevels::wlr ? FocoForaDaLista::em_nenhuma : FocoForaDaLista::nao_diz;
    }
    bool ativar(nucleo::IdJanela j) override {
        return pedir(j, [this](Alca& a) {
            if (!seat_) return false;
            zwlr_foreign_toplevel_handle_v1_activate(a.wlr, seat_);
            return true;
        });
    }
    bool minimizar(nucleo::IdJanela j) override {
        return pedir(j, [](Alca& a) {
            zwlr_foreign_toplevel_handle_v1_set_minimized(a.wlr);
            return true;
        });
    }
    bool restaurar(nucleo::IdJanela j) override {
        return pedir(j, [](Alca& a) {
            zwlr_foreign_toplevel_handle_v1_unset_minimized(a.wlr);
            return true;
        });
    }
    bool fechar(nucleo::IdJanela j) override {
        return pedir(j, [](Alca& a) {
            zwlr_foreign_toplevel_handle_v1_close(a.wlr);
            return true;
        });
    }
    std::uint64_t esperar_mudanca(std::uint64_t visto, std::chrono::milliseconds ate) override {
        std::unique_lock lk(m_);
        const auto acordado = acordado_;
        cv_.wait_for(lk, ate, [&] { return geracao_ != visto || acordado_ != acordado || leitor_.parado(); });
        return geracao_;
    }
    void acordar() override {
        std::lock_guard lk(m_);
        ++acordado_;
        cv_.notify_all();
    }
    std::uint64_t ouvir(std::function<void()> f) override { return ouvintes_.ouvir(std::move(f)); }
    void deixar_de_ouvir(std::uint64_t id) override { ouvintes_.deixar_de_ouvir(id); }

private:
    // The reading thread dispatches; requests go out from any thread
    // (libwayland locks its connection) while m_ keeps the handle alive.
    template <typename F>
    bool pedir(nucleo::IdJanela j, F&& f) {
        std::lock_guard lk(m_);
        if (fonte_ != FonteDeToplevels::wlr) return false;
        for (auto& a : alcas_) {
            if (a->pendente.id != j || !a->wlr || !a->completa) continue;
            if (!f(*a)) return false;
            return wl_display_flush(d_) >= 0 || errno == EAGAIN;
        }
        return false;
    }

    void ler() {
        while (!leitor_.parado()) {
            if (!despachar_ate(d_, std::chrono::milliseconds(60000), acordar_fd_)) {
                nucleo::registrar_aviso_uma_vez(
                    "toplevels-wayland-perdido", "janelas",
                    "conexão com o compositor Wayland perdida: a lista de janelas nativas para");
                std::lock_guard lk(m_);
                publicadas_.clear();
                ++geracao_;
                cv_.notify_all();
                avisar_ouvintes();
                return;
            }
            std::uint64_t v;
            while (::read(acordar_fd_, &v, sizeof v) > 0) {}
        }
    }

    void destruir(Alca& a) {
        if (a.wlr) zwlr_foreign_toplevel_handle_v1_destroy(a.wlr);
        if (a.ext) ext_foreign_toplevel_handle_v1_destroy(a.ext);
        a.wlr = nullptr;
        a.ext = nullptr;
    }

    // Called on the reading thread (or in conectar, before it starts), with m_ free.
    void publicar() {
        std::lock_guard lk(m_);
        std::vector<Toplevel> n;
        for (const auto& a : alcas_)
            if (a->completa) n.push_back(a->pendente);
        if (n == publicadas_) return;
        publicadas_ = std::move(n);
        ++geracao_;
        cv_.notify_all();
        avisar_ouvintes();
    }
    // With m_ held (listeners never call back).
    void avisar_ouvintes() { ouvintes_.avisar(); }

    Alca* nova_alca() {
        std::lock_guard lk(m_);
        if (alcas_.size() >= kMaxToplevels) return nullptr;
        auto a = std::make_unique<Alca>();
        a->dono = this;
        a->pendente.id = kBaseIdToplevel + static_cast<nucleo::IdJanela>(++contador_);
        alcas_.push_back(std::move(a));
        return alcas_.back().get();
    }
    void remover(Alca* a) {
        {
            std::lock_guard lk(m_);
            auto it = std::find_if(alcas_.begin(), alcas_.end(), [a](const auto& p) { return p.get() == a; });
            if (it == alcas_.end()) return;
            destruir(**it);
            alcas_.erase(it);
        }
        publicar();
    }
    nucleo::IdJanela id_de(zwlr_foreign_toplevel_handle_v1* h) {
        if (!h) return 0;
        std::lock_guard lk(m_);
        for (const auto& a : alcas_)
            if (a->wlr == h) return a->pendente.id;
        return 0;
    }

    // ---- registry
    static void ao_global(void* p, wl_registry* r, std::uint32_t nome, const char* interface, std::uint32_t versao) {
        auto* s = static_cast<ToplevelsWayland*>(p);
        if (std::strcmp(interface, "wl_seat") == 0 && !s->seat_) {
            s->seat_ = static_cast<wl_seat*>(wl_registry_bind(r, nome, &wl_seat_interface, 1));
        } else if (s->fonte_ == FonteDeToplevels::wlr && !s->wlr_ &&
                   std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0) {
            s->wlr_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
                r, nome, &zwlr_foreign_toplevel_manager_v1_interface, std::min<std::uint32_t>(versao, 3)));
            zwlr_foreign_toplevel_manager_v1_add_listener(s->wlr_, &kGerenteWlr, s);
        } else if (s->fonte_ == FonteDeToplevels::ext && !s->ext_ &&
                   std::strcmp(interface, ext_foreign_toplevel_list_v1_interface.name) == 0) {
            s->ext_ = static_cast<ext_foreign_toplevel_list_v1*>(
                wl_registry_bind(r, nome, &ext_foreign_toplevel_list_v1_interface, 1));
            ext_foreign_toplevel_list_v1_add_listener(s->ext_, &kListaExt, s);
        }
    }
    static void ao_remover_global(void*, wl_registry*, std::uint32_t) {}
    static constexpr wl_registry_listener kRegistro{ao_global, ao_remover_global};

    // ---- wlr
    static void wlr_toplevel(void* p, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* h) {
        auto* s = static_cast<ToplevelsWayland*>(p);
        Alca* a = s->nova_alca();
        if (!a) {
            zwlr_foreign_toplevel_handle_v1_destroy(h);
            return;
        }
        a->wlr = h;
        zwlr_foreign_toplevel_handle_v1_add_listener(h, &kAlcaWlr, a);
    }
    static void wlr_fim(void* p, zwlr_foreign_toplevel_manager_v1*) {
        nucleo::registrar_aviso_uma_vez("toplevels-wayland-fim", "janelas",
                                        "o compositor parou a lista de janelas nativas");
        (void)p;
    }
    static constexpr zwlr_foreign_toplevel_manager_v1_listener kGerenteWlr{wlr_toplevel, wlr_fim};

    static void wlr_titulo(void* p, zwlr_foreign_toplevel_handle_v1*, const char* t) {
        static_cast<Alca*>(p)->pendente.titulo = texto_limitado(t);
    }
    static void wlr_app_id(void* p, zwlr_foreign_toplevel_handle_v1*, const char* t) {
        static_cast<Alca*>(p)->pendente.app_id = texto_limitado(t);
    }
    static void wlr_saida(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void wlr_estado(void* p, zwlr_foreign_toplevel_handle_v1*, wl_array* estados) {
        auto& t = static_cast<Alca*>(p)->pendente;
        t.ativa = t.minimizada = t.maximizada = t.tela_cheia = false;
        const std::size_t n = estados ? estados->size / sizeof(std::uint32_t) : 0;
        const auto* v = n ? static_cast<const std::uint32_t*>(estados->data) : nullptr;
        for (std::size_t i = 0; i < n; ++i) {
            switch (v[i]) {
                case ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED:
                    t.ativa = true;
                    break;
                case ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED:
                    t.minimizada = true;
                    break;
                case ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MAXIMIZED:
                    t.maximizada = true;
                    break;
                case ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_FULLSCREEN:
                    t.tela_cheia = true;
                    break;
                default:
                    break;
            }
        }
    }
    static void wlr_feito(void* p, zwlr_foreign_toplevel_handle_v1*) {
        auto* a = static_cast<Alca*>(p);
        {
            std::lock_guard lk(a->dono->m_);
            a->completa = true;
        }
        a->dono->publicar();
    }
    static void wlr_fechada(void* p, zwlr_foreign_toplevel_handle_v1*) {
        auto* a = static_cast<Alca*>(p);
        a->dono->remover(a);
    }
    static void wlr_pai(void* p, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1* pai) {
        auto* a = static_cast<Alca*>(p);
        a->pendente.pai = a->dono->id_de(pai);
    }
    static constexpr zwlr_foreign_toplevel_handle_v1_listener kAlcaWlr{wlr_titulo, wlr_app_id, wlr_saida,   wlr_saida,
                                                                       wlr_estado, wlr_feito,  wlr_fechada, wlr_pai};

    // ---- ext
    static void ext_toplevel(void* p, ext_foreign_toplevel_list_v1*, ext_foreign_toplevel_handle_v1* h) {
        auto* s = static_cast<ToplevelsWayland*>(p);
        Alca* a = s->nova_alca();
        if (!a) {
            ext_foreign_toplevel_handle_v1_destroy(h);
            return;
        }
        a->ext = h;
        ext_foreign_toplevel_handle_v1_add_listener(h, &kAlcaExt, a);
    }
    static void ext_fim(void*, ext_foreign_toplevel_list_v1*) {
        nucleo::registrar_aviso_uma_vez("toplevels-wayland-fim", "janelas",
                                        "o compositor parou a lista de janelas nativas");
    }
    static constexpr ext_foreign_toplevel_list_v1_listener kListaExt{ext_toplevel, ext_fim};

    static void ext_fechada(void* p, ext_foreign_toplevel_handle_v1*) {
        auto* a = static_cast<Alca*>(p);
        a->dono->remover(a);
    }
    static void ext_feito(void* p, ext_foreign_toplevel_handle_v1*) {
        auto* a = static_cast<Alca*>(p);
        {
            std::lock_guard lk(a->dono->m_);
            a->completa = true;
        }
        a->dono->publicar();
    }
    static void ext_titulo(void* p, ext_foreign_toplevel_handle_v1*, const char* t) {
        static_cast<Alca*>(p)->pendente.titulo = texto_limitado(t);
    }
    static void ext_app_id(void* p, ext_foreign_toplevel_handle_v1*, const char* t) {
        static_cast<Alca*>(p)->pendente.app_id = texto_limitado(t);
    }
    static void ext_identificador(void*, ext_foreign_toplevel_handle_v1*, const char*) {}
    static constexpr ext_foreign_toplevel_handle_v1_listener kAlcaExt{ext_fechada, ext_feito, ext_titulo, ext_app_id,
                                                                      ext_identificador};

    const FonteDeToplevels fonte_;
    wl_display* d_ = nullptr;
    wl_registry* registro_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_foreign_toplevel_manager_v1* wlr_ = nullptr;
    ext_foreign_toplevel_list_v1* ext_ = nullptr;
    int acordar_fd_ = -1;
    nucleo::Trabalhador leitor_{"toplevels-wayland", "janelas"};

    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::unique_ptr<Alca>> alcas_;  // the pending state is written on the reading thread only
    std::vector<Toplevel> publicadas_;
    std::uint64_t geracao_ = 0, acordado_ = 0, contador_ = 0;
    Ouvintes ouvintes_;  // its lock after m_
};

}  // namespace

std::shared_ptr<Toplevels> abrir_toplevels(FonteDeToplevels fonte) {
    if (fonte == FonteDeToplevels::kde) return abrir_toplevels_kde();
    if (fonte != FonteDeToplevels::wlr && fonte != FonteDeToplevels::ext) return nullptr;
    auto t = std::make_shared<ToplevelsWayland>(fonte);
    if (!t->conectar()) {
        nucleo::registrar_aviso_uma_vez("toplevels-wayland", "janelas",
                                        "lista de janelas nativas do Wayland indisponível: o compositor não respondeu");
        return nullptr;
    }
    return t;
}

namespace {

// GNOME's list comes from the bar's Shell extension, written into the
// user's folder first so that the Shell finds it (at the next login when new).
std::shared_ptr<Toplevels> abrir_toplevels_do_gnome() {
    gnome::OpcoesJanelasGnome op;
    if (const auto pasta = gnome::pasta_de_extensoes_do_usuario()) {
        const auto r = gnome::instalar_extensao(*pasta);
        if (!r)
            nucleo::registrar_aviso_uma_vez("gnome-instalar", "janelas",
                                            "a extensão do GNOME Shell não foi instalada: " + r.erro());
        else if (*r)
            nucleo::registrar_log(
                "info", "janelas",
                "extensão do GNOME Shell instalada em " + (*pasta / std::string(gnome::kUuidExtensao)).string());
        op.extensao_nova = r && *r;
    }
    return gnome::abrir_janelas_gnome(std::move(op));
}

}  // namespace

std::shared_ptr<Toplevels> toplevels_da_sessao() {
    static std::mutex m;
    static std::weak_ptr<Toplevels> aberta;
    std::lock_guard lk(m);
    if (auto t = aberta.lock()) return t;
    const auto& s = sessao_atual();
    if (!s.wayland) return nullptr;
    auto t = s.toplevels == FonteDeToplevels::gnome ? abrir_toplevels_do_gnome() : abrir_toplevels(s.toplevels);
    aberta = t;
    return t;
}

}  // namespace trelvo::plataforma::wayland
