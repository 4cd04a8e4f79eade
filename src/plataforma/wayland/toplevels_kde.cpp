#include "plataforma/wayland/toplevels_kde.hpp"
#include "plataforma/ouvintes.hpp"

#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"
#include "plasma-virtual-desktop-client-protocol.h"
#include "plasma-window-management-client-protocol.h"
#include "plataforma/wayland/wayland_comum.hpp"

namespace trelvo::plataforma::wayland {

namespace {

constexpr std::size_t kMaxJanelas = 4096;  // windows past this are dropped at once
constexpr std::size_t kMaxAreas = 64;      // virtual desktops past this are ignored
constexpr std::size_t kMaxAreasPorJanela = 64;

class ToplevelsKde;

struct JanelaKde {
    ToplevelsKde* dono = nullptr;
    org_kde_plasma_window* w = nullptr;
    std::uint32_t interno = 0;  // the compositor's id, to ignore a second announcement
    Toplevel pendente;
    std::uint32_t estados = 0;
    std::set<std::string> areas;  // the virtual desktops it entered
    bool completa = false;
};

struct AreaKde {
    ToplevelsKde* dono = nullptr;
    org_kde_plasma_virtual_desktop* d = nullptr;
    std::string id;
    bool ativa = false;
};

class ToplevelsKde final : public Toplevels {
public:
    ~ToplevelsKde() override {
        leitor_.parar();
        for (auto& j : janelas_) destruir(*j);
        for (auto& a : areas_)
            if (a->d) org_kde_plasma_virtual_desktop_destroy(a->d);
        if (gerente_) org_kde_plasma_window_management_destroy(gerente_);
        if (areas_gerente_) org_kde_plasma_virtual_desktop_management_destroy(areas_gerente_);
        if (registro_) wl_registry_destroy(registro_);
        if (d_) wl_display_disconnect(d_);
        if (acordar_fd_ >= 0) ::close(acordar_fd_);
    }

    // Empty when connected; else why not.
    std::string conectar() {
        d_ = wl_display_connect(nullptr);
        if (!d_) return "sem conexão com o compositor";
        acordar_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (acordar_fd_ < 0) return "eventfd falhou";
        registro_ = wl_display_get_registry(d_);
        wl_registry_add_listener(registro_, &kRegistro, this);
        if (!ida_e_volta(d_, kEsperaDaConexao)) return "o compositor não respondeu";
        if (!gerente_)
            return "o KWin não oferece org_kde_plasma_window_management a este programa (a entrada .desktop "
                   "do programa precisa declará-lo em X-KDE-Wayland-Interfaces)";
        // The windows and desktops, then each one's initial state.
        for (int i = 0; i < 3; ++i)
            if (!ida_e_volta(d_, kEsperaDaConexao)) return "o compositor não respondeu";
        publicar();
        leitor_.ao_acordar([this] {
            const std::uint64_t um = 1;
            (void)!::write(acordar_fd_, &um, sizeof um);
            std::lock_guard lk(m_);
            cv_.notify_all();
        });
        if (!leitor_.iniciar([this] { ler(); }).ok()) return "a linha de leitura não começou";
        return {};
    }

    FonteDeToplevels fonte() const override { return FonteDeToplevels::kde; }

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
    // KWin lists XWayland's windows with their state.
    FocoForaDaLista foco_fora_da_lista() override { return FocoForaDaLista::em_nenhuma; }
    bool ativar(nucleo::IdJanela j) override {
        // Active and no longer minimised in one request.
        return pedir(j, [](JanelaKde& k) {
            org_kde_plasma_window_set_state(
                k.w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE | ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED,
                ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE);
        });
    }
    bool minimizar(nucleo::IdJanela j) override {
        return pedir(j, [](JanelaKde& k) {
            org_kde_plasma_window_set_state(k.w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED,
                                            ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED);
        });
    }
    bool restaurar(nucleo::IdJanela j) override {
        return pedir(j, [](JanelaKde& k) {
            org_kde_plasma_window_set_state(k.w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED, 0);
        });
    }
    bool fechar(nucleo::IdJanela j) override {
        return pedir(j, [](JanelaKde& k) { org_kde_plasma_window_close(k.w); });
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
    // Requests go out from any thread (libwayland locks its connection)
    // while m_ keeps the window alive.
    template <typename F>
    bool pedir(nucleo::IdJanela j, F&& f) {
        std::lock_guard lk(m_);
        for (auto& k : janelas_) {
            if (k->pendente.id != j || !k->w || !k->completa) continue;
            f(*k);
            return wl_display_flush(d_) >= 0 || errno == EAGAIN;
        }
        return false;
    }

    void ler() {
        while (!leitor_.parado()) {
            if (!despachar_ate(d_, std::chrono::milliseconds(60000), acordar_fd_)) {
                nucleo::registrar_aviso_uma_vez(
                    "toplevels-kde-perdido", "janelas",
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

    void destruir(JanelaKde& k) {
        if (!k.w) return;
        if (org_kde_plasma_window_get_version(k.w) >= ORG_KDE_PLASMA_WINDOW_DESTROY_SINCE_VERSION)
            org_kde_plasma_window_destroy(k.w);
        else wl_proxy_destroy(reinterpret_cast<wl_proxy*>(k.w));
        k.w = nullptr;
    }

    // On the reading thread (or in conectar, before it starts), m_ free.
    // A window off every current desktop is hidden unless it is on all of
    // them; without desktops (or before it entered one) it counts as here.
    void publicar() {
        std::lock_guard lk(m_);
        std::set<std::string> atuais;
        for (const auto& a : areas_)
            if (a->ativa) atuais.insert(a->id);
        std::vector<Toplevel> n;
        for (const auto& k : janelas_) {
            if (!k->completa) continue;
            Toplevel t = k->pendente;
            const auto e = k->estados;
            t.ativa = e & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE;
            t.minimizada = e & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED;
            t.maximizada = e & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MAXIMIZED;
            t.tela_cheia = e & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_FULLSCREEN;
            t.pede_atencao = e & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_DEMANDS_ATTENTION;
            t.fora_da_faixa = e & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_SKIPTASKBAR;
            const bool em_todas = e & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ON_ALL_DESKTOPS;
            t.em_outra_area = !em_todas && !atuais.empty() && !k->areas.empty() &&
                              std::none_of(k->areas.begin(), k->areas.end(),
                                           [&](const std::string& a) { return atuais.count(a) > 0; });
            n.push_back(std::move(t));
        }
        if (n == publicadas_) return;
        publicadas_ = std::move(n);
        ++geracao_;
        cv_.notify_all();
        avisar_ouvintes();
    }
    void avisar_ouvintes() { ouvintes_.avisar(); }

    nucleo::IdJanela id_de(org_kde_plasma_window* w) {
        if (!w) return 0;
        std::lock_guard lk(m_);
        for (const auto& k : janelas_)
            if (k->w == w) return k->pendente.id;
        return 0;
    }

    // A window announced by its internal id (and its uuid, since version 13).
    void nova_janela(std::uint32_t interno, const char* uuid) {
        org_kde_plasma_window* w = nullptr;
        {
            std::lock_guard lk(m_);
            if (janelas_.size() >= kMaxJanelas) return;
            for (const auto& k : janelas_)
                if (k->interno == interno) return;
        }
        if (uuid && org_kde_plasma_window_management_get_version(gerente_) >=
                        ORG_KDE_PLASMA_WINDOW_MANAGEMENT_GET_WINDOW_BY_UUID_SINCE_VERSION)
            w = org_kde_plasma_window_management_get_window_by_uuid(gerente_, uuid);
        else w = org_kde_plasma_window_management_get_window(gerente_, interno);
        if (!w) return;
        auto k = std::make_unique<JanelaKde>();
        k->dono = this;
        k->w = w;
        k->interno = interno;
        k->completa = org_kde_plasma_window_get_version(w) < ORG_KDE_PLASMA_WINDOW_INITIAL_STATE_SINCE_VERSION;
        std::lock_guard lk(m_);
        k->pendente.id = kBaseIdToplevel + static_cast<nucleo::IdJanela>(++contador_);
        org_kde_plasma_window_add_listener(w, &kJanela, k.get());
        janelas_.push_back(std::move(k));
    }
    void remover(JanelaKde* k) {
        {
            std::lock_guard lk(m_);
            auto it = std::find_if(janelas_.begin(), janelas_.end(), [k](const auto& p) { return p.get() == k; });
            if (it == janelas_.end()) return;
            destruir(**it);
            janelas_.erase(it);
        }
        publicar();
    }

    // ---- registry
    static void ao_global(void* p, wl_registry* r, std::uint32_t nome, const char* interface, std::uint32_t versao) {
        auto* s = static_cast<ToplevelsKde*>(p);
        if (!s->gerente_ && std::strcmp(interface, org_kde_plasma_window_management_interface.name) == 0) {
            s->gerente_ = static_cast<org_kde_plasma_window_management*>(
                wl_registry_bind(r, nome, &org_kde_plasma_window_management_interface,
                                 std::min<std::uint32_t>(versao, org_kde_plasma_window_management_interface.version)));
            org_kde_plasma_window_management_add_listener(s->gerente_, &kGerente, s);
        } else if (!s->areas_gerente_ &&
                   std::strcmp(interface, org_kde_plasma_virtual_desktop_management_interface.name) == 0) {
            s->areas_gerente_ = static_cast<org_kde_plasma_virtual_desktop_management*>(wl_registry_bind(
                r, nome, &org_kde_plasma_virtual_desktop_management_interface,
                std::min<std::uint32_t>(versao, org_kde_plasma_virtual_desktop_management_interface.version)));
            org_kde_plasma_virtual_desktop_management_add_listener(s->areas_gerente_, &kAreas, s);
        }
    }
    static void ao_remover_global(void*, wl_registry*, std::uint32_t) {}
    static constexpr wl_registry_listener kRegistro{ao_global, ao_remover_global};

    // ---- the window manager
    static void g_mostrar_area(void*, org_kde_plasma_window_management*, std::uint32_t) {}
    static void g_janela(void* p, org_kde_plasma_window_management*, std::uint32_t id) {
        static_cast<ToplevelsKde*>(p)->nova_janela(id, nullptr);
    }
    static void g_ordem(void*, org_kde_plasma_window_management*, wl_array*) {}
    static void g_ordem_uuid(void*, org_kde_plasma_window_management*, const char*) {}
    static void g_janela_uuid(void* p, org_kde_plasma_window_management*, std::uint32_t id, const char* uuid) {
        static_cast<ToplevelsKde*>(p)->nova_janela(id, uuid ? uuid : "");
    }
    static constexpr org_kde_plasma_window_management_listener kGerente{
        .show_desktop_changed = g_mostrar_area,
        .window = g_janela,
        .stacking_order_changed = g_ordem,
        .stacking_order_uuid_changed = g_ordem_uuid,
        .window_with_uuid = g_janela_uuid,
    };

    // ---- a window
    static JanelaKde& k_de(void* p) { return *static_cast<JanelaKde*>(p); }
    static void j_titulo(void* p, org_kde_plasma_window*, const char* t) {
        k_de(p).pendente.titulo = texto_limitado(t);
    }
    static void j_app_id(void* p, org_kde_plasma_window*, const char* t) {
        k_de(p).pendente.app_id = texto_limitado(t);
    }
    static void j_estado(void* p, org_kde_plasma_window*, std::uint32_t estados) {
        auto& k = k_de(p);
        k.estados = estados;
        if (k.completa) k.dono->publicar();
    }
    static void j_area_antiga(void*, org_kde_plasma_window*, std::int32_t) {}
    static void j_icone_tema(void*, org_kde_plasma_window*, const char*) {}
    static void j_desmapeada(void* p, org_kde_plasma_window*) {
        auto& k = k_de(p);
        k.dono->remover(&k);
    }
    static void j_inicial(void* p, org_kde_plasma_window*) {
        auto& k = k_de(p);
        {
            std::lock_guard lk(k.dono->m_);
            k.completa = true;
        }
        k.dono->publicar();
    }
    static void j_pai(void* p, org_kde_plasma_window*, org_kde_plasma_window* pai) {
        auto& k = k_de(p);
        k.pendente.pai = k.dono->id_de(pai);
        if (k.completa) k.dono->publicar();
    }
    static void j_geometria(void*, org_kde_plasma_window*, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t) {}
    static void j_icone(void*, org_kde_plasma_window*) {}
    static void j_pid(void* p, org_kde_plasma_window*, std::uint32_t pid) {
        auto& k = k_de(p);
        k.pendente.pid = pid;
        if (k.completa) k.dono->publicar();
    }
    static void j_entrou(void* p, org_kde_plasma_window*, const char* area) {
        auto& k = k_de(p);
        if (!area || k.areas.size() >= kMaxAreasPorJanela) return;
        k.areas.insert(texto_limitado(area));
        if (k.completa) k.dono->publicar();
    }
    static void j_saiu(void* p, org_kde_plasma_window*, const char* area) {
        auto& k = k_de(p);
        if (!area) return;
        k.areas.erase(texto_limitado(area));
        if (k.completa) k.dono->publicar();
    }
    static void j_menu(void*, org_kde_plasma_window*, const char*, const char*) {}
    static void j_atividade(void*, org_kde_plasma_window*, const char*) {}
    static void j_recurso(void*, org_kde_plasma_window*, const char*) {}
    static constexpr org_kde_plasma_window_listener kJanela{
        .title_changed = j_titulo,
        .app_id_changed = j_app_id,
        .state_changed = j_estado,
        .virtual_desktop_changed = j_area_antiga,
        .themed_icon_name_changed = j_icone_tema,
        .unmapped = j_desmapeada,
        .initial_state = j_inicial,
        .parent_window = j_pai,
        .geometry = j_geometria,
        .icon_changed = j_icone,
        .pid_changed = j_pid,
        .virtual_desktop_entered = j_entrou,
        .virtual_desktop_left = j_saiu,
        .application_menu = j_menu,
        .activity_entered = j_atividade,
        .activity_left = j_atividade,
        .resource_name_changed = j_recurso,
    };

    // ---- virtual desktops
    static void a_criada(void* p, org_kde_plasma_virtual_desktop_management* g, const char* id, std::uint32_t) {
        auto* s = static_cast<ToplevelsKde*>(p);
        if (!id) return;
        {
            std::lock_guard lk(s->m_);
            if (s->areas_.size() >= kMaxAreas) return;
        }
        auto a = std::make_unique<AreaKde>();
        a->dono = s;
        a->id = texto_limitado(id);
        a->d = org_kde_plasma_virtual_desktop_management_get_virtual_desktop(g, id);
        if (!a->d) return;
        org_kde_plasma_virtual_desktop_add_listener(a->d, &kArea, a.get());
        std::lock_guard lk(s->m_);
        s->areas_.push_back(std::move(a));
    }
    static void a_removida(void* p, org_kde_plasma_virtual_desktop_management*, const char* id) {
        auto* s = static_cast<ToplevelsKde*>(p);
        if (!id) return;
        {
            std::lock_guard lk(s->m_);
            std::erase_if(s->areas_, [&](const auto& a) {
                if (a->id != id) return false;
                if (a->d) org_kde_plasma_virtual_desktop_destroy(a->d);
                return true;
            });
        }
        s->publicar();
    }
    static void a_feito(void*, org_kde_plasma_virtual_desktop_management*) {}
    static void a_linhas(void*, org_kde_plasma_virtual_desktop_management*, std::uint32_t) {}
    static constexpr org_kde_plasma_virtual_desktop_management_listener kAreas{
        .desktop_created = a_criada,
        .desktop_removed = a_removida,
        .done = a_feito,
        .rows = a_linhas,
    };

    static void d_id(void*, org_kde_plasma_virtual_desktop*, const char*) {}
    static void d_nome(void*, org_kde_plasma_virtual_desktop*, const char*) {}
    static void d_ativada(void* p, org_kde_plasma_virtual_desktop*) {
        auto* a = static_cast<AreaKde*>(p);
        {
            std::lock_guard lk(a->dono->m_);
            a->ativa = true;
        }
        a->dono->publicar();
    }
    static void d_desativada(void* p, org_kde_plasma_virtual_desktop*) {
        auto* a = static_cast<AreaKde*>(p);
        {
            std::lock_guard lk(a->dono->m_);
            a->ativa = false;
        }
        a->dono->publicar();
    }
    static void d_feito(void*, org_kde_plasma_virtual_desktop*) {}
    static void d_removida(void*, org_kde_plasma_virtual_desktop*) {}
    static constexpr org_kde_plasma_virtual_desktop_listener kArea{
        .desktop_id = d_id,
        .name = d_nome,
        .activated = d_ativada,
        .deactivated = d_desativada,
        .done = d_feito,
        .removed = d_removida,
    };

    wl_display* d_ = nullptr;
    wl_registry* registro_ = nullptr;
    org_kde_plasma_window_management* gerente_ = nullptr;
    org_kde_plasma_virtual_desktop_management* areas_gerente_ = nullptr;
    int acordar_fd_ = -1;
    nucleo::Trabalhador leitor_{"toplevels-kde", "janelas"};

    std::mutex m_;
    std::condition_variable cv_;
    // The pending state is written on the reading thread only.
    std::vector<std::unique_ptr<JanelaKde>> janelas_;
    std::vector<std::unique_ptr<AreaKde>> areas_;
    std::vector<Toplevel> publicadas_;
    std::uint64_t geracao_ = 0, acordado_ = 0, contador_ = 0;
    Ouvintes ouvintes_;  // its lock after m_
};

}  // namespace

std::shared_ptr<Toplevels> abrir_toplevels_kde() {
    auto t = std::make_shared<ToplevelsKde>();
    if (const std::string falha = t->conectar(); !falha.empty()) {
        nucleo::registrar_aviso_uma_vez("toplevels-kde", "janelas",
                                        "lista de janelas nativas do KWin indisponível: " + falha +
                                            "; só as janelas X11 (XWayland) aparecem na faixa");
        return nullptr;
    }
    return t;
}

}  // namespace trelvo::plataforma::wayland
