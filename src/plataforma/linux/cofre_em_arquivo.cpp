#include "plataforma/linux/cofre_em_arquivo.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "nucleo/log.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::plataforma {

namespace {

constexpr std::size_t kMaximoDaChave = 4096;

bool nome_seguro(std::string_view s) {
    return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

class CofreEmArquivos final : public Cofre {
public:
    explicit CofreEmArquivos(std::filesystem::path pasta) : pasta_(std::move(pasta)) {}

    std::optional<std::string> ler(std::string_view widget, std::string_view nome) override {
        const auto arquivo = caminho(widget, nome);
        if (!arquivo) return std::nullopt;
        const int fd = ::open(arquivo->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        struct stat st {};
        std::optional<std::string> r;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= static_cast<off_t>(kMaximoDaChave)) {
            if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
                // Others could have read it: a new key replaces it at the next write.
                nucleo::registrar_aviso_uma_vez("chave-aberta-" + arquivo->filename().string(), "plataforma",
                                                "chave ignorada: " + arquivo->filename().string() +
                                                    " não é só do dono (permissões ou dono errados)");
            } else {
                std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
                ssize_t lido = 0;
                do lido = ::read(fd, bytes.data(), bytes.size());
                while (lido < 0 && errno == EINTR);
                if (lido == st.st_size) r = std::move(bytes);
            }
        }
        ::close(fd);
        return r;
    }

    nucleo::Status gravar(std::string_view widget, std::string_view nome, std::string_view valor) override {
        const auto arquivo = caminho(widget, nome);
        if (!arquivo) return nucleo::erro("nome de chave inválido");
        if (nucleo::Status s = nucleo::criar_pastas(pasta_); !s) return s;
        // The folder too is its owner's only.
        ::chmod(pasta_.c_str(), 0700);
        return nucleo::gravar_arquivo_atomico(*arquivo, valor, 0600);
    }

    nucleo::Status apagar(std::string_view widget, std::string_view nome) override {
        const auto arquivo = caminho(widget, nome);
        if (!arquivo) return nucleo::erro("nome de chave inválido");
        if (::unlink(arquivo->c_str()) != 0 && errno != ENOENT) return nucleo::erro(std::strerror(errno));
        return nucleo::Status::sucesso();
    }

private:
    std::optional<std::filesystem::path> caminho(std::string_view widget, std::string_view nome) const {
        if (!nome_seguro(widget) || !nome_seguro(nome)) return std::nullopt;
        return pasta_ / (std::string(widget) + "-" + std::string(nome) + ".chave");
    }

    std::filesystem::path pasta_;
};

class CofreComReserva final : public Cofre {
public:
    CofreComReserva(std::shared_ptr<Cofre> principal, std::shared_ptr<Cofre> reserva, std::string origem,
                    std::string aviso)
        : principal_(std::move(principal)),
          reserva_(std::move(reserva)),
          origem_(std::move(origem)),
          aviso_(std::move(aviso)) {}

    std::optional<std::string> ler(std::string_view widget, std::string_view nome) override {
        if (auto v = principal_->ler(widget, nome)) return v;
        return reserva_->ler(widget, nome);
    }

    nucleo::Status gravar(std::string_view widget, std::string_view nome, std::string_view valor) override {
        const nucleo::Status s = principal_->gravar(widget, nome, valor);
        if (s) {
            // One place only: a copy left behind would be read no more but stay on disk.
            (void)reserva_->apagar(widget, nome);
            return s;
        }
        nucleo::registrar_aviso_uma_vez("cofre-reserva-" + origem_, origem_, aviso_ + " (" + s.erro() + ")");
        return reserva_->gravar(widget, nome, valor);
    }

    nucleo::Status apagar(std::string_view widget, std::string_view nome) override {
        const nucleo::Status a = principal_->apagar(widget, nome);
        const nucleo::Status b = reserva_->apagar(widget, nome);
        return a || b ? nucleo::Status::sucesso() : a;
    }

private:
    std::shared_ptr<Cofre> principal_, reserva_;
    std::string origem_, aviso_;
};

}  // namespace

std::shared_ptr<Cofre> criar_cofre_em_arquivos(std::filesystem::path pasta) {
    return std::make_shared<CofreEmArquivos>(std::move(pasta));
}

std::shared_ptr<Cofre> cofre_com_reserva(std::shared_ptr<Cofre> principal, std::shared_ptr<Cofre> reserva,
                                         std::string origem, std::string aviso) {
    return std::make_shared<CofreComReserva>(std::move(principal), std::move(reserva), std::move(origem),
                                             std::move(aviso));
}

}  // namespace trelvo::plataforma
