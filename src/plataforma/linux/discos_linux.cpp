// Fixed volumes from /proc/self/mountinfo, statvfs and /dev/disk/by-label.
#include <sys/statvfs.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <system_error>

#include "nucleo/texto.hpp"
#include "plataforma/linux/arquivos_sys.hpp"
#include "plataforma/linux/medidores_linux.hpp"

namespace fs = std::filesystem;

namespace trelvo::plataforma {

namespace {

struct Montagem {
    std::string dispositivo;  // major:minor
    std::string raiz;         // the part of the file system mounted here
    std::string ponto;
    std::string tipo;
    std::string origem;
};

std::optional<Montagem> ler_montagem(std::string_view linha) {
    auto c = sys::campos(linha);
    auto sep = std::find(c.begin(), c.end(), std::string_view("-"));
    if (c.size() < 6 || sep == c.end() || sep - c.begin() < 6 || c.end() - sep < 3) return std::nullopt;
    return Montagem{std::string(c[2]), decodificar_mountinfo(c[3]), decodificar_mountinfo(c[4]),
                    decodificar_mountinfo(sep[1]), decodificar_mountinfo(sep[2])};
}

bool de_sistema(const std::string& ponto) {
    for (std::string_view p : {"/boot", "/efi"})
        if (ponto == p || (ponto.starts_with(p) && ponto[p.size()] == '/')) return true;
    return false;
}

bool de_imagem(const Montagem& m) {
    for (std::string_view t : {"squashfs", "iso9660", "udf", "erofs"})
        if (m.tipo == t) return true;
    return false;
}

bool fixo(const Montagem& m, const fs::path& raiz) {
    if (!m.origem.starts_with("/dev/")) return false;  // pseudo and network file systems
    if (de_imagem(m)) return false;
    const std::string_view nome = std::string_view(m.origem).substr(5);
    for (std::string_view p : {"loop", "sr", "fd", "ram", "zram"})
        if (nome.starts_with(p)) return false;
    if (de_sistema(m.ponto)) return false;
    const fs::path no = raiz / "sys/dev/block" / m.dispositivo;
    auto removivel = sys::ler_numero(no / "removable");
    std::error_code ec;
    if (!removivel && fs::exists(no / "partition", ec)) removivel = sys::ler_numero(no / ".." / "removable");
    return removivel != 1u;
}

std::optional<EspacoVolume> espaco_por_statvfs(const fs::path& caminho) {
    struct statvfs s {};
    if (::statvfs(caminho.c_str(), &s) != 0) return std::nullopt;
    const std::uint64_t f = s.f_frsize ? s.f_frsize : s.f_bsize;
    return EspacoVolume{static_cast<std::uint64_t>(s.f_bavail) * f, static_cast<std::uint64_t>(s.f_blocks) * f};
}

fs::path canonico(const fs::path& p) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(p, ec);
    return ec ? p : r;
}

}  // namespace

std::string decodificar_mountinfo(std::string_view campo) {
    std::string r;
    for (std::size_t i = 0; i < campo.size(); ++i) {
        if (campo[i] == '\\' && i + 3 < campo.size()) {
            const char a = campo[i + 1], b = campo[i + 2], c = campo[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                r += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        r += campo[i];
    }
    return r;
}

std::string decodificar_rotulo(std::string_view nome) {
    std::string r;
    for (std::size_t i = 0; i < nome.size(); ++i) {
        if (nome[i] == '\\' && i + 3 < nome.size() && nome[i + 1] == 'x') {
            const int a = nucleo::valor_hexadecimal(nome[i + 2]), b = nucleo::valor_hexadecimal(nome[i + 3]);
            if (a >= 0 && b >= 0) {
                r += static_cast<char>(a * 16 + b);
                i += 3;
                continue;
            }
        }
        r += nome[i];
    }
    return r;
}

DiscosLinux::DiscosLinux(OpcoesDiscosLinux op) : op_(std::move(op)) {
    if (!op_.espaco) {
        op_.espaco = [raiz = op_.raiz](const std::string& ponto) {
            return espaco_por_statvfs(raiz / fs::path(ponto).relative_path());
        };
    }
}

std::vector<Volume> DiscosLinux::volumes() {
    auto texto = sys::ler(op_.raiz / "proc/self/mountinfo");
    if (!texto) return {};
    // One mount per device: the whole file system rather than a bind of a
    // part of it, then the shortest mount point, then the first listed.
    std::map<std::string, Montagem> por_origem;
    std::istringstream in(*texto);
    for (std::string linha; std::getline(in, linha);) {
        auto m = ler_montagem(linha);
        if (!m || !fixo(*m, op_.raiz)) continue;
        auto [it, novo] = por_origem.try_emplace(m->origem, *m);
        if (novo) continue;
        auto chave = [](const Montagem& x) { return std::make_pair(x.raiz != "/", x.ponto.size()); };
        if (chave(*m) < chave(it->second)) it->second = *m;
    }
    std::map<fs::path, std::string> rotulos;
    for (const auto& r : sys::entradas(op_.raiz / "dev/disk/by-label"))
        rotulos.emplace(canonico(r), decodificar_rotulo(r.filename().string()));

    std::vector<Volume> r;
    for (const auto& [origem, m] : por_origem) {
        auto e = op_.espaco(m.ponto);
        if (!e || e->total == 0) continue;
        Volume v{m.ponto, "", std::min(e->livre, e->total), e->total};
        auto rot = rotulos.find(canonico(op_.raiz / fs::path(origem).relative_path()));
        if (rot != rotulos.end()) v.rotulo = rot->second;
        r.push_back(std::move(v));
    }
    std::sort(r.begin(), r.end(), [](const Volume& a, const Volume& b) { return a.ponto < b.ponto; });
    return r;
}

std::vector<std::string> pontos_de_volumes(const fs::path& raiz) {
    std::vector<std::string> r;
    auto texto = sys::ler(raiz / "proc/self/mountinfo");
    if (!texto) return r;
    std::istringstream in(*texto);
    for (std::string linha; std::getline(in, linha);) {
        auto m = ler_montagem(linha);
        // Network file systems are left out: a server that hangs would hang the caller.
        if (!m || !m->origem.starts_with("/dev/") || de_imagem(*m)) continue;
        if (std::find(r.begin(), r.end(), m->ponto) == r.end()) r.push_back(m->ponto);
    }
    return r;
}

}  // namespace trelvo::plataforma
