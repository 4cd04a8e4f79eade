#include "plataforma/wayland/janelas_wayland.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "nucleo/log.hpp"
#include "plataforma/caminho_do_processo.hpp"
#include "plataforma/linux/barras_sway.hpp"
#include "plataforma/wayland/sway_ipc.hpp"

namespace trelvo::plataforma::wayland {

namespace {

std::uint32_t pid_do_processo() { return static_cast<std::uint32_t>(::getpid()); }

// Whether X11's word on the window in front counts, the compositor's list
// naming none: only where the compositor leaves it to X11.
bool x11_tem_o_foco(Toplevels& t) { return t.foco_fora_da_lista() != Toplevels::FocoForaDaLista::em_nenhuma; }

}  // namespace

LeituraJanela leitura_do_toplevel(const Toplevel& t, std::string_view nome_do_programa, std::uint32_t pid_proprio) {
    LeituraJanela l;
    l.id = t.id;
    l.visivel = true;
    l.tem_dono = t.pai != 0;
    l.minimizada = t.minimizada;
    l.pede_atencao = t.pede_atencao;
    l.ferramenta = t.fora_da_faixa;
    l.encoberta = t.em_outra_area;
    l.titulo = t.titulo;
    l.classe = t.app_id;
    l.instancia = t.app_id;
    l.id_aplicativo = t.app_id;
    l.pid = t.pid;
    if (!t.app_id.empty() && t.app_id == nome_do_programa) l.pid = pid_proprio;
    return l;
}

namespace {

// KWin gives an XWayland window's class in lower case.
bool mesmo_nome(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto baixa = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return baixa(x) == baixa(y);
           });
}

}  // namespace

std::vector<nucleo::IdJanela> mesclar_listas(const std::vector<Toplevel>& toplevels,
                                             const std::vector<JanelaX11Lida>& x11,
                                             std::vector<std::pair<nucleo::IdJanela, nucleo::IdJanela>>* espelhos) {
    std::vector<bool> usada(x11.size(), false);
    std::vector<nucleo::IdJanela> r;
    r.reserve(toplevels.size() + x11.size());
    for (const auto& t : toplevels) {
        nucleo::IdJanela id = t.id;
        if (!t.app_id.empty()) {
            for (std::size_t i = 0; i < x11.size(); ++i) {
                const auto& x = x11[i];
                if (usada[i] || x.titulo != t.titulo ||
                    (!mesmo_nome(x.classe, t.app_id) && !mesmo_nome(x.instancia, t.app_id)))
                    continue;
                usada[i] = true;
                id = x.id;
                if (espelhos) espelhos->emplace_back(t.id, x.id);
                break;
            }
        }
        r.push_back(id);
    }
    for (std::size_t i = 0; i < x11.size(); ++i)
        if (!usada[i]) r.push_back(x11[i].id);
    return r;
}

namespace {

class LeitorMisto final : public LeitorDeJanelas {
public:
    LeitorMisto(std::shared_ptr<Toplevels> t, std::unique_ptr<LeitorDeJanelas> x11,
                std::shared_ptr<EspelhosXWayland> espelhos, ProcessosDosToplevels processos)
        : t_(std::move(t)), x11_(std::move(x11)), espelhos_(std::move(espelhos)), processos_(std::move(processos)) {
        // A toplevel's change ends the wait on the X connection.
        if (x11_) ouvinte_ = t_->ouvir([x = x11_.get()] { x->acordar(); });
    }
    ~LeitorMisto() override {
        if (x11_) t_->deixar_de_ouvir(ouvinte_);
    }

    std::vector<nucleo::IdJanela> janelas() override {
        std::vector<std::pair<nucleo::IdJanela, nucleo::IdJanela>> espelhos;
        const auto lista = t_->lista();
        auto r = mesclar_listas(lista, janelas_x11(), &espelhos);
        resolver_processos(lista, espelhos);
        if (espelhos_) espelhos_->definir(std::move(espelhos));
        return r;
    }
    std::optional<LeituraJanela> ler(nucleo::IdJanela j) override {
        if (!e_toplevel_wayland(j)) return x11_ ? x11_->ler(j) : std::nullopt;
        auto t = t_->ler(j);
        if (!t) return std::nullopt;
        if (t->pid == 0) {
            std::lock_guard lk(m_pids_);
            if (const auto p = pids_.find(j); p != pids_.end()) t->pid = p->second.pid;
        }
        return leitura_do_toplevel(*t, program_invocation_short_name, pid_proprio());
    }
    nucleo::IdJanela janela_em_frente() override {
        if (const nucleo::IdJanela a = t_->ativa(); a != 0) {
            const auto x = espelhos_ ? espelhos_->janela_x_de(a) : std::nullopt;
            return x ? *x : a;
        }
        return x11_ && x11_tem_o_foco(*t_) ? x11_->janela_em_frente() : 0;
    }
    std::optional<Bitmap> icone_da_janela(nucleo::IdJanela j, int lado) override {
        if (e_toplevel_wayland(j) || !x11_) return std::nullopt;
        return x11_->icone_da_janela(j, lado);
    }
    std::string caminho_do_processo(std::uint32_t pid) override {
        return x11_ ? x11_->caminho_do_processo(pid) : plataforma::caminho_do_processo(pid);
    }
    std::uint32_t pid_proprio() override { return x11_ ? x11_->pid_proprio() : pid_do_processo(); }

    bool esperar_mudanca(std::chrono::milliseconds ate) override {
        const auto antes = visto_;
        if (!x11_) {
            visto_ = t_->esperar_mudanca(antes, ate);
            return visto_ != antes;
        }
        const bool x = x11_->esperar_mudanca(ate);
        visto_ = t_->esperar_mudanca(antes, std::chrono::milliseconds(0));
        return x || visto_ != antes;
    }
    void acordar() override {
        t_->acordar();
        if (x11_) x11_->acordar();
    }
    // The compositor's list is waited on without descriptors: only with
    // XWayland's reader can the wait take another one.
    bool acordar_tambem_com(int descritor) override { return x11_ && x11_->acordar_tambem_com(descritor); }
    FaltaNaLista falta() override { return t_->falta(); }

private:
    struct PidLido {
        std::string titulo;  // the title it was asked with
        std::uint32_t pid = 0;
    };
    // Asks for the processes the compositor's list leaves out, once per native window: again only
    // for one still unknown whose title changed (sway tells windows apart by app_id and title).
    void resolver_processos(const std::vector<Toplevel>& lista,
                            const std::vector<std::pair<nucleo::IdJanela, nucleo::IdJanela>>& espelhos) {
        if (!processos_) return;
        std::map<nucleo::IdJanela, PidLido> novos;
        std::vector<Toplevel> faltam;
        {
            std::lock_guard lk(m_pids_);
            for (const auto& t : lista) {
                if (t.pid != 0 ||
                    std::any_of(espelhos.begin(), espelhos.end(), [&](const auto& e) { return e.first == t.id; }))
                    continue;
                if (const auto p = pids_.find(t.id);
                    p != pids_.end() && (p->second.pid != 0 || p->second.titulo == t.titulo))
                    novos.insert(*p);
                else faltam.push_back(t);
            }
        }
        if (!faltam.empty()) {
            const auto pids = processos_(faltam);
            for (std::size_t i = 0; i < faltam.size(); ++i)
                novos[faltam[i].id] = PidLido{faltam[i].titulo, i < pids.size() ? pids[i] : 0};
        }
        std::lock_guard lk(m_pids_);
        pids_ = std::move(novos);
    }

    std::vector<JanelaX11Lida> janelas_x11() {
        std::vector<JanelaX11Lida> r;
        if (!x11_) return r;
        for (const nucleo::IdJanela id : x11_->janelas())
            if (const auto l = x11_->ler(id)) r.push_back({id, l->titulo, l->classe, l->instancia});
        return r;
    }

    std::shared_ptr<Toplevels> t_;
    std::unique_ptr<LeitorDeJanelas> x11_;
    std::uint64_t ouvinte_ = 0;
    std::uint64_t visto_ = 0;  // the watcher's thread
    std::shared_ptr<EspelhosXWayland> espelhos_;
    ProcessosDosToplevels processos_;
    std::mutex m_pids_;
    std::map<nucleo::IdJanela, PidLido> pids_;  // native windows of the last reading
};

class LeitorSoDoXWayland final : public LeitorDeJanelas {
public:
    explicit LeitorSoDoXWayland(std::unique_ptr<LeitorDeJanelas> x11) : x11_(std::move(x11)) {}
    std::vector<nucleo::IdJanela> janelas() override { return x11_->janelas(); }
    std::optional<LeituraJanela> ler(nucleo::IdJanela j) override { return x11_->ler(j); }
    nucleo::IdJanela janela_em_frente() override { return x11_->janela_em_frente(); }
    std::optional<Bitmap> icone_da_janela(nucleo::IdJanela j, int lado) override {
        return x11_->icone_da_janela(j, lado);
    }
    std::string caminho_do_processo(std::uint32_t pid) override { return x11_->caminho_do_processo(pid); }
    std::uint32_t pid_proprio() override { return x11_->pid_proprio(); }
    bool esperar_mudanca(std::chrono::milliseconds ate) override { return x11_->esperar_mudanca(ate); }
    void acordar() override { x11_->acordar(); }
    bool acordar_tambem_com(int descritor) override { return x11_->acordar_tambem_com(descritor); }
    FaltaNaLista falta() override { return FaltaNaLista::lista_do_compositor; }

private:
    std::unique_ptr<LeitorDeJanelas> x11_;
};

class JanelasMistas final : public JanelasDoSistema {
public:
    JanelasMistas(std::shared_ptr<Toplevels> t, std::unique_ptr<JanelasDoSistema> x11,
                  std::shared_ptr<EspelhosXWayland> espelhos, ProcessoDoToplevel processo)
        : t_(std::move(t)), x11_(std::move(x11)), espelhos_(std::move(espelhos)), processo_(std::move(processo)) {}

    nucleo::IdJanela janela_da_frente() override {
        if (const nucleo::IdJanela a = t_->ativa(); a != 0) {
            const auto x = espelhos_ ? espelhos_->janela_x_de(a) : std::nullopt;
            return x ? *x : a;
        }
        return x11_ && x11_tem_o_foco(*t_) ? x11_->janela_da_frente() : 0;
    }
    bool e_janela(nucleo::IdJanela j) override {
        if (e_toplevel_wayland(j)) return t_->ler(j).has_value();
        return x11_ && x11_->e_janela(j);
    }
    bool minimizada(nucleo::IdJanela j) override {
        if (const auto c = conteiner_sway(j)) return c->no_rascunho;
        if (e_toplevel_wayland(j)) {
            const auto t = t_->ler(j);
            return t && t->minimizada;
        }
        return x11_ && x11_->minimizada(j);
    }
    void minimizar(nucleo::IdJanela j) override {
        if (const auto c = conteiner_sway(j)) {
            // A tiled window comes back tiled: the scratchpad makes it float.
            if (!c->flutuante) {
                std::lock_guard lk(m_ladrilhadas_);
                ladrilhadas_.insert(c->id);
            }
            if (const auto s = comando_do_sway("[con_id=" + std::to_string(c->id) + "] move scratchpad"); !s)
                nucleo::registrar_aviso_uma_vez("sway-rascunho", "janelas", s.erro());
            return;
        }
        if (!e_toplevel_wayland(j)) {
            if (const auto t = toplevel_de(j); t && t_->minimizar(*t)) return;
            if (x11_) x11_->minimizar(j);
        } else if (!t_->minimizar(j)) {
            nucleo::registrar_aviso_uma_vez(
                "wayland-minimizar", "janelas",
                "minimizar janelas nativas indisponível: o compositor não oferece o pedido");
        }
    }
    void restaurar(nucleo::IdJanela j) override {
        if (const auto c = conteiner_sway(j)) {
            if (!c->no_rascunho) return;
            bool ladrilhada = false;
            {
                std::lock_guard lk(m_ladrilhadas_);
                ladrilhada = ladrilhadas_.erase(c->id) > 0;
            }
            const std::string comando =
                "[con_id=" + std::to_string(c->id) + "] scratchpad show" + (ladrilhada ? ", floating disable" : "");
            if (const auto s = comando_do_sway(comando); !s)
                nucleo::registrar_aviso_uma_vez("sway-rascunho", "janelas", s.erro());
            return;
        }
        if (!e_toplevel_wayland(j)) {
            if (const auto t = toplevel_de(j); t && t_->restaurar(*t)) return;
            if (x11_) x11_->restaurar(j);
        } else {
            (void)t_->restaurar(j);
        }
    }
    bool trazer_para_frente(nucleo::IdJanela j) override {
        if (!e_toplevel_wayland(j)) {
            // The compositor's handle when it takes the request; X11's otherwise.
            if (const auto t = toplevel_de(j); t && t_->ativar(*t)) return esperar_ativa(*t);
            return x11_ && x11_->trazer_para_frente(j);
        }
        if (!t_->ativar(j)) {
            nucleo::registrar_aviso_uma_vez("wayland-ativar", "janelas",
                                            "ativar janelas nativas indisponível: o compositor não oferece o pedido");
            return false;
        }
        return esperar_ativa(j);
    }
    nucleo::IdJanela proxima_na_ordem_z(nucleo::IdJanela j) override {
        return e_toplevel_wayland(j) || !x11_ ? 0 : x11_->proxima_na_ordem_z(j);
    }
    std::uint32_t processo_da_janela(nucleo::IdJanela j) override {
        if (!e_toplevel_wayland(j)) return x11_ ? x11_->processo_da_janela(j) : 0;
        const auto t = t_->ler(j);
        if (!t) return 0;
        // A compositor that names the process says so; otherwise its own IPC may.
        if (t->pid != 0) return t->pid;
        return processo_ ? processo_(*t) : 0;
    }
    nucleo::IdJanela janela_do_shell() override { return x11_ ? x11_->janela_do_shell() : 0; }
    std::uint32_t processo_atual() override { return pid_do_processo(); }
    std::uint8_t teclas_super() override { return x11_ ? x11_->teclas_super() : 0; }
    bool janela_alternavel(nucleo::IdJanela j, std::uint32_t processo_proprio) override {
        if (!e_toplevel_wayland(j)) return x11_ && x11_->janela_alternavel(j, processo_proprio);
        const auto t = t_->ler(j);
        if (!t || t->minimizada || t->pai != 0 || t->titulo.empty()) return false;
        return leitura_do_toplevel(*t, program_invocation_short_name, processo_proprio).pid != processo_proprio;
    }
    void fechar(nucleo::IdJanela j) override {
        if (!e_toplevel_wayland(j)) {
            if (const auto t = toplevel_de(j); t && t_->fechar(*t)) return;
            if (x11_) x11_->fechar(j);
        } else if (!t_->fechar(j)) {
            nucleo::registrar_aviso_uma_vez("wayland-fechar", "janelas",
                                            "fechar janelas nativas indisponível: o compositor não oferece o pedido");
        }
    }
    std::uint32_t processo_do_gerenciador() override { return x11_ ? x11_->processo_do_gerenciador() : 0; }

private:
    std::optional<nucleo::IdJanela> toplevel_de(nucleo::IdJanela x) const {
        return espelhos_ ? espelhos_->toplevel_de(x) : std::nullopt;
    }
    // Under sway, a window's container (an XWayland window's through the toplevel that mirrors
    // it); none elsewhere, or where the tree can't say.
    std::optional<ConteinerSway> conteiner_sway(nucleo::IdJanela j) {
        if (!sessao_do_sway()) return std::nullopt;
        const auto id = e_toplevel_wayland(j) ? std::optional<nucleo::IdJanela>(j) : toplevel_de(j);
        if (!id) return std::nullopt;
        const auto t = t_->ler(*id);
        if (!t) return std::nullopt;
        const auto r = pedir_ao_sway(kSwayArvore, {});
        if (!r) return std::nullopt;
        const auto arvore = nucleo::ler_json(*r);
        if (!arvore) return std::nullopt;
        return conteiner_na_arvore_do_sway(*arvore, t->app_id, t->titulo);
    }
    // Counts once the compositor says so.
    bool esperar_ativa(nucleo::IdJanela toplevel) {
        const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        std::uint64_t visto = 0;
        while (std::chrono::steady_clock::now() < fim) {
            if (t_->ativa() == toplevel) return true;
            visto = t_->esperar_mudanca(visto, std::chrono::milliseconds(50));
        }
        return t_->ativa() == toplevel;
    }

    std::shared_ptr<Toplevels> t_;
    std::unique_ptr<JanelasDoSistema> x11_;
    std::shared_ptr<EspelhosXWayland> espelhos_;
    ProcessoDoToplevel processo_;
    std::mutex m_ladrilhadas_;
    std::set<std::int64_t> ladrilhadas_;  // containers sent to the scratchpad from the tiling
};

}  // namespace

std::shared_ptr<EspelhosXWayland> espelhos_da_sessao() {
    static const auto espelhos = std::make_shared<EspelhosXWayland>();
    return espelhos;
}

std::unique_ptr<LeitorDeJanelas> leitor_de_janelas_wayland(std::shared_ptr<Toplevels> toplevels,
                                                           std::unique_ptr<LeitorDeJanelas> x11,
                                                           std::shared_ptr<EspelhosXWayland> espelhos,
                                                           ProcessosDosToplevels processos) {
    if (!toplevels) return x11;
    if (!processos && sessao_do_sway()) processos = processos_pelo_sway;
    return std::make_unique<LeitorMisto>(std::move(toplevels), std::move(x11), std::move(espelhos),
                                         std::move(processos));
}

std::unique_ptr<LeitorDeJanelas> leitor_so_do_xwayland(std::unique_ptr<LeitorDeJanelas> x11) {
    if (!x11) return x11;
    return std::make_unique<LeitorSoDoXWayland>(std::move(x11));
}

std::unique_ptr<JanelasDoSistema> janelas_do_sistema_wayland(std::shared_ptr<Toplevels> toplevels,
                                                             std::unique_ptr<JanelasDoSistema> x11,
                                                             std::shared_ptr<EspelhosXWayland> espelhos,
                                                             ProcessoDoToplevel processo_do_toplevel) {
    if (!toplevels) return x11;
    if (!processo_do_toplevel) processo_do_toplevel = processo_pelo_sway;
    return std::make_unique<JanelasMistas>(std::move(toplevels), std::move(x11), std::move(espelhos),
                                           std::move(processo_do_toplevel));
}

}  // namespace trelvo::plataforma::wayland
