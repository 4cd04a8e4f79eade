#include "plataforma/falsos/barra_tarefas_simulada.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "nucleo/utilidades.hpp"

namespace trelvo::plataforma {

namespace fs = std::filesystem;
using JsonBarra = nlohmann::ordered_json;

namespace {

class TravaDeArquivo {
public:
    explicit TravaDeArquivo(const fs::path& arquivo) {
        fs::path t = arquivo;
        t += ".trava";
#if defined(_WIN32)
        h_ = ::CreateFileW(t.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h_ != INVALID_HANDLE_VALUE) {
            OVERLAPPED o{};
            ::LockFileEx(h_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &o);
        }
#else
        fd_ = ::open(t.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
        }
#endif
    }
    ~TravaDeArquivo() {
#if defined(_WIN32)
        // Closing the handle lets go of its lock.
        if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
#else
        if (fd_ >= 0) ::close(fd_);
#endif
    }
    TravaDeArquivo(const TravaDeArquivo&) = delete;
    TravaDeArquivo& operator=(const TravaDeArquivo&) = delete;

private:
#if defined(_WIN32)
    HANDLE h_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
};

std::optional<JsonBarra> ler_json(const fs::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    auto j = JsonBarra::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

void gravar_json(const fs::path& arquivo, const JsonBarra& j) {
    // A lost change would make the tests read a taskbar that was never set.
    if (nucleo::Status s = nucleo::gravar_arquivo_atomico(arquivo, j.dump(2)); !s)
        throw std::runtime_error("barra simulada: " + s.erro());
}

// Runs one operation under the lock; the taskbar "exists" while the file does.
template <typename F>
auto operar(const fs::path& arquivo, const char* nome, F&& f) {
    TravaDeArquivo trava(arquivo);
    auto j = ler_json(arquivo);
    if (!j) return f(static_cast<JsonBarra*>(nullptr));
    (*j)["chamadas"].push_back(std::to_string(::getpid()) + " " + nome);
    auto r = f(&*j);
    gravar_json(arquivo, *j);
    return r;
}

}  // namespace

bool BarraTarefasSimulada::existe() {
    TravaDeArquivo trava(arquivo_);
    return ler_json(arquivo_).has_value();
}

std::optional<std::int64_t> BarraTarefasSimulada::ler_estado() {
    return operar(arquivo_, "ler_estado", [](JsonBarra* j) -> std::optional<std::int64_t> {
        if (!j) return std::nullopt;
        return (*j).value("estado", std::int64_t{0});
    });
}

void BarraTarefasSimulada::definir_estado(std::int64_t estado) {
    operar(arquivo_, ("definir_estado " + std::to_string(estado)).c_str(), [&](JsonBarra* j) {
        if (j) (*j)["estado"] = estado;
        return 0;
    });
}

void BarraTarefasSimulada::mostrar_todas() {
    operar(arquivo_, "mostrar_todas", [](JsonBarra* j) {
        if (!j) return 0;
        (*j)["visivel"] = true;
        for (auto& s : (*j)["secundarias"]) s = true;
        return 0;
    });
}

void BarraTarefasSimulada::esconder_primaria() {
    operar(arquivo_, "esconder_primaria", [](JsonBarra* j) {
        if (j) (*j)["visivel"] = false;
        return 0;
    });
}

bool BarraTarefasSimulada::primaria_visivel() {
    TravaDeArquivo trava(arquivo_);
    auto j = ler_json(arquivo_);
    return j && j->value("visivel", false);
}

void BarraTarefasSimulada::criar(const fs::path& arquivo, std::int64_t estado, bool visivel, int secundarias) {
    TravaDeArquivo trava(arquivo);
    JsonBarra j;
    j["estado"] = estado;
    j["visivel"] = visivel;
    j["secundarias"] = JsonBarra::array();
    for (int i = 0; i < secundarias; ++i) j["secundarias"].push_back(visivel);
    j["chamadas"] = JsonBarra::array();
    gravar_json(arquivo, j);
}

BarraTarefasSimulada::Foto BarraTarefasSimulada::ler(const fs::path& arquivo) {
    TravaDeArquivo trava(arquivo);
    Foto f;
    auto j = ler_json(arquivo);
    if (!j) return f;
    f.existe = true;
    f.visivel = j->value("visivel", false);
    f.estado = j->value("estado", std::int64_t{0});
    for (auto& s : (*j)["secundarias"]) f.secundarias.push_back(s.get<bool>());
    for (auto& c : (*j)["chamadas"]) f.chamadas.push_back(c.get<std::string>());
    return f;
}

void BarraTarefasSimulada::definir_visivel(const fs::path& arquivo, bool visivel) {
    TravaDeArquivo trava(arquivo);
    auto j = ler_json(arquivo);
    if (!j) return;
    (*j)["visivel"] = visivel;
    gravar_json(arquivo, *j);
}

}  // namespace trelvo::plataforma
