#include "plataforma/x11/x11_janelas.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

#include "plataforma/x11/x11_comum.hpp"
#include "plataforma/x11/x11_leitura_janela.hpp"

namespace trelvo::plataforma {

namespace x11 {

std::optional<plataforma::Bitmap> escolher_icone_argb(const std::vector<unsigned long>& v, int lado) {
    const std::uint64_t total = v.size();
    std::uint64_t p = 0;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> melhor;  // offset of the pixels, entry index unused
    std::int64_t melhor_l = 0, melhor_a = 0;
    while (p + 2 <= total) {
        const std::uint64_t l = v[p] & 0xFFFFFFFFul, a = v[p + 1] & 0xFFFFFFFFul;
        if (l == 0 || a == 0 || l > 1024 || a > 1024) break;
        if (p + 2 + l * a > total) break;
        const std::int64_t maior = static_cast<std::int64_t>(std::max(l, a));
        const std::int64_t dist = std::abs(maior - lado);
        const std::int64_t dist_melhor = std::abs(std::max(melhor_l, melhor_a) - lado);
        if (!melhor || dist < dist_melhor || (dist == dist_melhor && maior > std::max(melhor_l, melhor_a))) {
            melhor = std::make_pair(p + 2, 0);
            melhor_l = static_cast<std::int64_t>(l);
            melhor_a = static_cast<std::int64_t>(a);
        }
        p += 2 + l * a;
    }
    if (!melhor) return std::nullopt;
    plataforma::Bitmap b;
    b.largura = static_cast<std::int32_t>(melhor_l);
    b.altura = static_cast<std::int32_t>(melhor_a);
    b.bgra.resize(static_cast<std::size_t>(melhor_l * melhor_a) * 4);
    for (std::size_t i = 0; i < static_cast<std::size_t>(melhor_l * melhor_a); ++i) {
        const unsigned long argb = v[melhor->first + i];
        b.bgra[i * 4 + 0] = static_cast<std::uint8_t>(argb & 0xFF);
        b.bgra[i * 4 + 1] = static_cast<std::uint8_t>((argb >> 8) & 0xFF);
        b.bgra[i * 4 + 2] = static_cast<std::uint8_t>((argb >> 16) & 0xFF);
        b.bgra[i * 4 + 3] = static_cast<std::uint8_t>((argb >> 24) & 0xFF);
    }
    return b;
}

}  // namespace x11

namespace {

using nucleo::IdJanela;

class LeitorDeJanelasX11 final : public plataforma::LeitorDeJanelas {
public:
    explicit LeitorDeJanelasX11(Display* d)
        : d_(d), raiz_(DefaultRootWindow(d)), a_(d), host_(x11::nome_da_maquina()), processo_(d) {
        if (::pipe2(acordador_, O_CLOEXEC | O_NONBLOCK) != 0) acordador_[0] = acordador_[1] = -1;
        XSelectInput(d_, raiz_, PropertyChangeMask);
        XFlush(d_);
    }

    ~LeitorDeJanelasX11() override {
        for (int fd : acordador_)
            if (fd >= 0) ::close(fd);
        x11::fechar_conexao(d_);
    }

    std::vector<nucleo::IdJanela> janelas() override {
        // A scan starts here: what came before is in what it reads.
        processar();
        mudou_na_leitura_ = false;
        if (lista_suja_) {
            const auto lista = x11::ler_cardinais(d_, raiz_, a_.clientes);
            std::unordered_map<Window, Registro> novos;
            for (unsigned long w : lista) {
                auto it = registros_.find(w);
                if (it != registros_.end()) {
                    novos.emplace(w, std::move(it->second));
                    registros_.erase(it);
                } else {
                    // Watch before reading, so no change between the two is missed.
                    XSelectInput(d_, static_cast<Window>(w), PropertyChangeMask | StructureNotifyMask);
                    novos.emplace(w, Registro{});
                }
            }
            for (auto& [w, r] : registros_)
                if (!r.sumiu) XSelectInput(d_, w, NoEventMask);
            registros_ = std::move(novos);
            lista_.assign(lista.begin(), lista.end());
            lista_suja_ = false;
            XFlush(d_);
        }
        std::vector<nucleo::IdJanela> out;
        out.reserve(lista_.size());
        for (Window w : lista_) out.push_back(static_cast<nucleo::IdJanela>(w));
        return out;
    }

    std::optional<plataforma::LeituraJanela> ler(nucleo::IdJanela id) override {
        processar();
        const Window w = static_cast<Window>(id);
        if (id <= 0) return std::nullopt;
        auto it = registros_.find(w);
        Registro avulso;
        Registro& r = it != registros_.end() ? it->second : avulso;
        if (r.sumiu) return std::nullopt;
        if (r.sujo) {
            auto lida = x11::ler_janela(d_, w, a_, host_, &processo_);
            if (!lida) {
                r.sumiu = true;
                return std::nullopt;
            }
            r.leitura = std::move(lida->leitura);
            r.desktop = lida->desktop;
            r.sujo = false;
        }
        plataforma::LeituraJanela l = r.leitura;
        l.encoberta = x11::encoberta(r.desktop, desktop_atual());
        return l;
    }

    nucleo::IdJanela janela_em_frente() override {
        processar();
        if (ativa_suja_) {
            ativa_ = x11::ler_cardinal(d_, raiz_, a_.ativa).value_or(None);
            ativa_suja_ = false;
        }
        return static_cast<nucleo::IdJanela>(ativa_);
    }

    std::optional<plataforma::Bitmap> icone_da_janela(nucleo::IdJanela id, int lado) override {
        processar();
        auto it = registros_.find(static_cast<Window>(id));
        if (it == registros_.end() || it->second.sumiu) return std::nullopt;
        Registro& r = it->second;
        if (r.icone_sujo || r.lado_do_icone != lado) {
            // 4 MiB of pixels at most: larger icons are not read whole.
            const auto v = x11::ler_propriedade(d_, static_cast<Window>(id), a_.icone, 1L << 20);
            if (!v) return std::nullopt;
            r.icone = v->formato == 32 ? x11::escolher_icone_argb(v->itens, lado) : std::nullopt;
            r.lado_do_icone = lado;
            r.icone_sujo = false;
        }
        return r.icone;
    }

    std::string caminho_do_processo(std::uint32_t pid) override { return x11::caminho_do_processo(pid); }

    std::uint32_t pid_proprio() override { return static_cast<std::uint32_t>(::getpid()); }

    bool esperar_mudanca(std::chrono::milliseconds ate) override {
        using namespace std::chrono;
        // A change taken while a scan read may have come after its window
        // was read: it calls for another scan.
        if (processar() || std::exchange(mudou_na_leitura_, false)) return true;
        const auto limite = steady_clock::now() + ate;
        for (;;) {
            XFlush(d_);
            const auto resta = duration_cast<milliseconds>(limite - steady_clock::now());
            if (resta <= 0ms) return false;
            pollfd p[3] = {{ConnectionNumber(d_), POLLIN, 0}, {acordador_[0], POLLIN, 0}, {tambem_, POLLIN, 0}};
            const int r = ::poll(p, 3, static_cast<int>(resta.count()));
            if (r > 0 && (p[1].revents & POLLIN)) {
                char lixo[64];
                while (::read(acordador_[0], lixo, sizeof lixo) > 0) {}
                return false;
            }
            if (r > 0 && processar()) return true;
            if (r > 0 && (p[2].revents & POLLIN)) return false;
        }
    }

    void acordar() override {
        if (acordador_[1] < 0) return;
        const char c = 1;
        // A full pipe already holds a wake-up.
        [[maybe_unused]] const ssize_t n = ::write(acordador_[1], &c, 1);
    }

    bool acordar_tambem_com(int descritor) override {
        tambem_ = descritor;
        return true;
    }

private:
    struct Registro {
        bool sujo = true;
        bool sumiu = false;
        plataforma::LeituraJanela leitura;
        std::optional<unsigned long> desktop;
        bool icone_sujo = true;
        int lado_do_icone = 0;
        std::optional<plataforma::Bitmap> icone;
    };

    // Takes in the notices that arrived; true when one of them can change
    // the list.
    bool processar() {
        bool relevante = false;
        while (XPending(d_) > 0) {
            XEvent ev;
            XNextEvent(d_, &ev);
            relevante = tratar(ev) || relevante;
        }
        mudou_na_leitura_ = mudou_na_leitura_ || relevante;
        return relevante;
    }

    bool tratar(const XEvent& ev) {
        switch (ev.type) {
            case PropertyNotify: {
                const auto& p = ev.xproperty;
                if (p.window == raiz_) {
                    if (p.atom == a_.clientes) return lista_suja_ = true;
                    if (p.atom == a_.ativa) return ativa_suja_ = true;
                    if (p.atom == a_.desktop_atual) return desktop_sujo_ = true;
                    return false;
                }
                auto it = registros_.find(p.window);
                if (it == registros_.end()) return false;
                if (p.atom == a_.icone) return it->second.icone_sujo = true;
                if (x11::altera_leitura(a_, p.atom)) return it->second.sujo = true;
                return false;
            }
            case DestroyNotify: {
                auto it = registros_.find(ev.xdestroywindow.window);
                if (it == registros_.end()) return false;
                it->second.sumiu = true;
                return true;
            }
            case MapNotify:
            case UnmapNotify: {
                const Window w = ev.type == MapNotify ? ev.xmap.window : ev.xunmap.window;
                auto it = registros_.find(w);
                if (it == registros_.end()) return false;
                return it->second.sujo = true;
            }
            default:
                return false;
        }
    }

    std::optional<unsigned long> desktop_atual() {
        if (desktop_sujo_) {
            desktop_atual_ = x11::ler_cardinal(d_, raiz_, a_.desktop_atual);
            desktop_sujo_ = false;
        }
        return desktop_atual_;
    }

    Display* d_;
    Window raiz_;
    x11::AtomosDeJanela a_;
    std::string host_;
    x11::ProcessoDoCliente processo_;
    int acordador_[2] = {-1, -1};
    int tambem_ = -1;                // acordar_tambem_com's; poll skips -1
    bool mudou_na_leitura_ = false;  // a relevant notice taken since the scan began

    std::unordered_map<Window, Registro> registros_;
    std::vector<Window> lista_;
    bool lista_suja_ = true;
    Window ativa_ = None;
    bool ativa_suja_ = true;
    std::optional<unsigned long> desktop_atual_;
    bool desktop_sujo_ = true;
};

}  // namespace

std::unique_ptr<plataforma::LeitorDeJanelas> abrir_leitor_de_janelas_x11() {
    Display* d = x11::abrir_conexao();
    if (!d) return nullptr;
    return std::make_unique<LeitorDeJanelasX11>(d);
}

}  // namespace trelvo::plataforma
