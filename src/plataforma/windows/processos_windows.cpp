// Processes on Windows: a process handle to wait on, the Toolhelp snapshot
// for the copies of a program file and CreateProcessW for a detached start.
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "nucleo/ambiente.hpp"
#include "plataforma/processos.hpp"

namespace trelvo::plataforma {

namespace fs = std::filesystem;

namespace {

class Alca {
public:
    explicit Alca(HANDLE h = nullptr) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    Alca(const Alca&) = delete;
    Alca& operator=(const Alca&) = delete;
    ~Alca() {
        if (h_) ::CloseHandle(h_);
    }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HANDLE h_;
};

class ProcessoWindows final : public ProcessoAberto {
public:
    explicit ProcessoWindows(HANDLE h) : h_(h) {}
    bool esperar(std::optional<std::chrono::milliseconds> limite) override {
        DWORD ms = INFINITE;
        // INFINITE is all ones: a limit that long still ends.
        if (limite) ms = static_cast<DWORD>(std::clamp<long long>(limite->count(), 0, INFINITE - 1));
        return ::WaitForSingleObject(h_.get(), ms) == WAIT_OBJECT_0;
    }

private:
    Alca h_;
};

std::optional<std::wstring> imagem_do_processo(HANDLE h) {
    std::wstring nome(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = static_cast<DWORD>(nome.size());
        if (::QueryFullProcessImageNameW(h, 0, nome.data(), &n)) {
            nome.resize(n);
            return nome;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || nome.size() >= 32768) return std::nullopt;
        nome.resize(nome.size() * 2);
    }
}

// What identifies a file whatever the path's spelling (case, 8.3 names,
// links): its volume and index.
struct IdDeArquivo {
    DWORD volume = 0, alto = 0, baixo = 0;
    bool operator==(const IdDeArquivo&) const = default;
};

std::optional<IdDeArquivo> id_do_arquivo(const std::wstring& caminho) {
    Alca f(::CreateFileW(caminho.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!f) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(f.get(), &info)) return std::nullopt;
    return IdDeArquivo{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

bool mesmo_texto(std::wstring_view a, std::wstring_view b) {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// One argument as the C runtime's command-line parser reads it back:
// quoted when it holds a space, a tab or a quote (or is empty), a quote
// escaped, and the backslashes before a quote doubled.
void citar(std::wstring& linha, const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        linha += arg;
        return;
    }
    linha += L'"';
    std::size_t barras = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++barras;
            continue;
        }
        linha.append(c == L'"' ? barras * 2 + 1 : barras, L'\\');
        barras = 0;
        linha += c;
    }
    linha.append(barras * 2, L'\\');
    linha += L'"';
}

class ProcessosWindows final : public Processos {
public:
    std::uint32_t pid_atual() override { return ::GetCurrentProcessId(); }

    std::optional<fs::path> executavel_atual() override {
        std::wstring nome(MAX_PATH, L'\0');
        for (;;) {
            const DWORD n = ::GetModuleFileNameW(nullptr, nome.data(), static_cast<DWORD>(nome.size()));
            if (n == 0) return std::nullopt;
            if (n < nome.size()) {
                nome.resize(n);
                return fs::path(nome);
            }
            if (nome.size() >= 32768) return std::nullopt;
            nome.resize(nome.size() * 2);
        }
    }

    nucleo::Resultado<std::vector<std::uint32_t>> processos_do_arquivo(const fs::path& caminho) override {
        Alca foto(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        if (!foto)
            return nucleo::erro("não foi possível listar os processos: erro " + std::to_string(::GetLastError()));
        const std::wstring alvo = caminho.wstring();
        const auto id_alvo = id_do_arquivo(alvo);
        const std::wstring nome = caminho.filename().wstring();
        std::vector<std::uint32_t> achados;
        PROCESSENTRY32W e{};
        e.dwSize = sizeof e;
        for (BOOL ok = ::Process32FirstW(foto.get(), &e); ok; ok = ::Process32NextW(foto.get(), &e)) {
            if (e.th32ProcessID == 0) continue;
            Alca p(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, e.th32ProcessID));
            if (!p) {
                // Another user's copy shows only its file's name.
                if (::GetLastError() == ERROR_ACCESS_DENIED && mesmo_texto(e.szExeFile, nome))
                    achados.push_back(e.th32ProcessID);
                continue;
            }
            const auto imagem = imagem_do_processo(p.get());
            if (!imagem) continue;
            // A file replaced at the same path since the copy started has
            // another index: the path still names the same program then.
            if ((id_alvo && id_do_arquivo(*imagem) == id_alvo) || mesmo_texto(*imagem, alvo))
                achados.push_back(e.th32ProcessID);
        }
        return achados;
    }

    std::unique_ptr<ProcessoAberto> abrir(std::uint32_t pid) override {
        if (pid == 0) return nullptr;
        HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
        if (!h) return nullptr;
        return std::make_unique<ProcessoWindows>(h);
    }

    bool imagem_legivel(std::uint32_t pid) override {
        if (pid == 0) return false;
        Alca p(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid));
        // A handle keeps an ended process's object: it exists no more all the same.
        return p && ::WaitForSingleObject(p.get(), 0) == WAIT_TIMEOUT && imagem_do_processo(p.get()).has_value();
    }

    bool fora_de_alcance(std::uint32_t pid) override {
        if (pid == 0) return false;
        Alca p(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
        return !p && ::GetLastError() == ERROR_ACCESS_DENIED;
    }

    bool iniciar_destacado(const fs::path& programa, const std::vector<std::string>& argumentos) override {
        const std::wstring exe = programa.wstring();
        std::wstring linha;
        citar(linha, exe);
        for (const auto& a : argumentos) {
            linha += L' ';
            citar(linha, nucleo::caminho_de_utf8(a).wstring());
        }
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // No console and no handle of ours; out of our job when it allows,
        // so that a job that ends us doesn't end the child with us.
        DWORD flags = DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP;
        // The call may write into the line it is given: each try gets a copy.
        std::wstring copia = linha;
        BOOL ok = ::CreateProcessW(exe.c_str(), copia.data(), nullptr, nullptr, FALSE,
                                   flags | CREATE_BREAKAWAY_FROM_JOB, nullptr, nullptr, &si, &pi);
        if (!ok && ::GetLastError() == ERROR_ACCESS_DENIED) {
            copia = linha;
            ok =
                ::CreateProcessW(exe.c_str(), copia.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &si, &pi);
        }
        if (!ok) return false;
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        return true;
    }
};

}  // namespace

Processos& processos_do_sistema() {
    static ProcessosWindows p;
    return p;
}

}  // namespace trelvo::plataforma
