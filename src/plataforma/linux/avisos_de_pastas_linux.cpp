// The folders' notices through inotify: one watch per watched folder and
// per folder inside it, and, for a folder that does not exist yet, one on
// its nearest existing parent that only counts the entry on the way to it.
// After a counted notice the watches are laid again, so folders that
// appeared are watched and gone ones are dropped.
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <system_error>

#include "nucleo/descritor.hpp"
#include "nucleo/log.hpp"
#include "plataforma/avisos_de_pastas.hpp"

namespace trelvo::plataforma {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kEventos = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Bounds on what a tree of folders may cost.
constexpr std::size_t kMaximoDeVigias = 512;
constexpr int kProfundidadeMaxima = 4;
// Reads per take; what is left stays readable for the next wait.
constexpr int kLeiturasPorVez = 64;

class AvisosDePastasInotify final : public AvisosDePastas {
public:
    AvisosDePastasInotify(int fd, std::vector<fs::path> pastas) : fd_(fd), pastas_(std::move(pastas)) { renovar(); }

    int descritor() const override { return fd_.get(); }

    bool tomar() override {
        bool conta = ler();
        // Laying the watches again queues the end of the dropped ones; what
        // else came meanwhile belongs to this take.
        for (int i = 0; conta && i < 3; ++i) {
            renovar();
            if (!ler()) break;
        }
        return conta;
    }

private:
    struct Vigia {
        bool inteira = false;         // a watched folder or one inside it: every entry counts
        std::set<std::string> nomes;  // a parent waiting for these entries
    };

    // Reads what waits; true when a notice counts.
    bool ler() {
        alignas(inotify_event) char buf[4096];
        bool conta = false;
        for (int i = 0; i < kLeiturasPorVez; ++i) {
            const ssize_t n = ::read(fd_.get(), buf, sizeof buf);
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                break;
            }
            for (ssize_t p = 0; p + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buf + p);
                p += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
                if (p > n) break;
                conta = conta_o_evento(*ev) || conta;
            }
        }
        return conta;
    }

    bool conta_o_evento(const inotify_event& ev) const {
        if (ev.mask & IN_Q_OVERFLOW) return true;
        const auto it = vigias_.find(ev.wd);
        if (it == vigias_.end()) return false;
        if (it->second.inteira) return true;
        if (ev.len == 0) return (ev.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0;
        return it->second.nomes.count(std::string(ev.name)) != 0;
    }

    int vigiar(const fs::path& p) {
        if (vigias_novas_.size() >= kMaximoDeVigias) {
            nucleo::registrar_aviso_uma_vez("avisos-de-pastas-limite", "plataforma",
                                            "pastas demais para vigiar; as restantes são lidas de tempos em tempos");
            return -1;
        }
        return ::inotify_add_watch(fd_.get(), p.c_str(), kEventos);
    }

    void vigiar_arvore(const fs::path& pasta, int profundidade) {
        const int wd = vigiar(pasta);
        if (wd < 0) return;
        vigias_novas_[wd].inteira = true;
        if (profundidade >= kProfundidadeMaxima) return;
        std::error_code ec;
        for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
            std::error_code ec2;
            if (it->is_directory(ec2) && !it->is_symlink(ec2)) vigiar_arvore(it->path(), profundidade + 1);
        }
    }

    void renovar() {
        vigias_novas_.clear();
        for (const auto& pasta : pastas_) {
            std::error_code ec;
            if (fs::is_directory(pasta, ec)) {
                vigiar_arvore(pasta, 0);
                continue;
            }
            // The nearest existing parent, waiting for the next entry on the way.
            fs::path filho = pasta;
            for (fs::path pai = pasta.parent_path(); !pai.empty() && pai != filho;
                 filho = pai, pai = pai.parent_path()) {
                if (!fs::is_directory(pai, ec)) continue;
                const int wd = vigiar(pai);
                if (wd >= 0) vigias_novas_[wd].nomes.insert(filho.filename().string());
                break;
            }
        }
        for (const auto& [wd, v] : vigias_)
            if (!vigias_novas_.count(wd)) ::inotify_rm_watch(fd_.get(), wd);
        vigias_.swap(vigias_novas_);
        vigias_novas_.clear();
    }

    nucleo::Descritor fd_;
    const std::vector<fs::path> pastas_;
    std::map<int, Vigia> vigias_, vigias_novas_;
};

}  // namespace

std::unique_ptr<AvisosDePastas> vigiar_pastas(const std::vector<fs::path>& pastas) {
    const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0) {
        nucleo::registrar_aviso_uma_vez("avisos-de-pastas", "plataforma",
                                        std::string("sem avisos de pastas (inotify): ") +
                                            std::system_category().message(errno) +
                                            "; as pastas são lidas de tempos em tempos");
        return nullptr;
    }
    return std::make_unique<AvisosDePastasInotify>(fd, pastas);
}

}  // namespace trelvo::plataforma
