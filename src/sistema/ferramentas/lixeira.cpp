#include "sistema/ferramentas/lixeira.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <utility>

#include "nucleo/descritor.hpp"
#include "nucleo/log.hpp"

namespace trelvo::sistema {

namespace fs = std::filesystem;

namespace {

// Deeper than this a Trash entry is not emptied (and stays).
constexpr int kProfundidadeMaxima = 256;

bool pasta_real(const fs::path& p, struct stat& st) { return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode); }

using nucleo::Descritor;

int abrir_pasta_em(int base, const char* nome) {
    return ::openat(base, nome, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

std::vector<std::string> nomes_da_pasta(int fd) {
    std::vector<std::string> nomes;
    const int copia = ::dup(fd);
    if (copia < 0) return nomes;
    DIR* d = ::fdopendir(copia);
    if (!d) {
        ::close(copia);
        return nomes;
    }
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..") nomes.emplace_back(n);
    }
    ::closedir(d);
    return nomes;
}

// Removes `nome` inside the folder open at `base`, never through a link.
bool remover_em(int base, const std::string& nome, int profundidade) {
    struct stat st {};
    if (::fstatat(base, nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(base, nome.c_str(), 0) == 0 || errno == ENOENT;
    if (profundidade >= kProfundidadeMaxima) return false;
    Descritor pasta(abrir_pasta_em(base, nome.c_str()));
    if (pasta.get() < 0) return false;
    struct stat aberta {};
    // Swapped between the look and the open: not the folder that was seen.
    if (::fstat(pasta.get(), &aberta) != 0 || aberta.st_dev != st.st_dev || aberta.st_ino != st.st_ino) return false;
    bool tudo = true;
    for (const auto& n : nomes_da_pasta(pasta.get())) tudo = remover_em(pasta.get(), n, profundidade + 1) && tudo;
    return tudo && (::unlinkat(base, nome.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT);
}

}  // namespace

std::vector<fs::path> lixeiras_do_volume(const fs::path& topo, unsigned uid) {
    std::vector<fs::path> r;
    const std::string u = std::to_string(uid);
    struct stat st {};
    const fs::path compartilhada = topo / ".Trash";
    // The shared folder must be sticky, so that nobody else could have put our folder there.
    if (pasta_real(compartilhada, st) && (st.st_mode & S_ISVTX)) {
        const fs::path minha = compartilhada / u;
        if (pasta_real(minha, st) && st.st_uid == uid) r.push_back(minha);
    }
    const fs::path propria = topo / (".Trash-" + u);
    if (pasta_real(propria, st) && st.st_uid == uid) r.push_back(propria);
    return r;
}

std::vector<fs::path> lixeiras_do_usuario(const fs::path& casa, const std::vector<fs::path>& topos, unsigned uid) {
    std::vector<fs::path> r;
    std::set<std::pair<dev_t, ino_t>> vistas;
    auto juntar = [&](const fs::path& p) {
        struct stat st {};
        if (!pasta_real(p, st)) return;
        if (vistas.emplace(st.st_dev, st.st_ino).second) r.push_back(p);
    };
    juntar(casa);
    for (const auto& t : topos)
        for (const auto& p : lixeiras_do_volume(t, uid)) juntar(p);
    return r;
}

ConteudoLixeira medir_lixeiras(const std::vector<fs::path>& lixeiras) {
    ConteudoLixeira total;
    for (const auto& l : lixeiras) {
        struct stat st {};
        if (!pasta_real(l / "files", st)) continue;
        const auto c = medir_lixeira(l);
        total.itens += c.itens;
        total.bytes += c.bytes;
    }
    return total;
}

void remover_sem_seguir(const fs::path& caminho, std::error_code& ec) {
    ec.clear();
    // The folder that holds it is opened without following a link either.
    Descritor pai(::open(caminho.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (pai.get() < 0 || !remover_em(pai.get(), caminho.filename().string(), 0))
        ec = std::error_code(errno ? errno : EIO, std::generic_category());
}

}  // namespace trelvo::sistema
