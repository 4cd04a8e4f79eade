// The status line's process calls on Windows: wide paths, one command line,
// pipes fed by a worker while the output is read, and a job that ends the
// child's whole tree with this process.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "nucleo/ambiente.hpp"
#include "nucleo/thread.hpp"
#include "processo.hpp"

namespace trelvo::linha {

namespace {

class Alca {
public:
    Alca() = default;
    explicit Alca(HANDLE h) : h_(h) {}
    Alca(const Alca&) = delete;
    Alca& operator=(const Alca&) = delete;
    ~Alca() { fechar(); }
    HANDLE get() const { return h_; }
    HANDLE* endereco() { return &h_; }
    HANDLE soltar() { return std::exchange(h_, nullptr); }
    explicit operator bool() const { return h_ && h_ != INVALID_HANDLE_VALUE; }
    void fechar() {
        if (*this) ::CloseHandle(h_);
        h_ = nullptr;
    }

private:
    HANDLE h_ = nullptr;
};

std::wstring largo(const std::string& utf8) { return nucleo::caminho_de_utf8(utf8).wstring(); }

// The job every child joins: closing its last handle (this process ending,
// however it ends) ends every process in it.
HANDLE trabalho_do_filho() {
    static HANDLE h = [] {
        HANDLE j = ::CreateJobObjectW(nullptr, nullptr);
        if (!j) return HANDLE{};
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
        info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        ::SetInformationJobObject(j, JobObjectExtendedLimitInformation, &info, sizeof info);
        return j;
    }();
    return h;
}

}  // namespace

std::string ler_ate_o_limite(int fd, std::size_t limite) {
    std::string r;
    char buf[65536];
    while (r.size() < limite) {
        const unsigned quero = static_cast<unsigned>(std::min(sizeof buf, limite - r.size()));
        const int n = ::_read(fd, buf, quero);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        r.append(buf, static_cast<std::size_t>(n));
    }
    return r;
}

void garantir_descritores_padrao() {
    // A program started without standard handles has descriptors 0 to 2
    // unopened: they go to the null device, in binary, so pipes never take
    // their place.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::_get_osfhandle(fd) != reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE) && ::_get_osfhandle(fd) != -2)
            continue;
        const int n = ::_wopen(L"NUL", _O_RDWR | _O_BINARY);
        if (n >= 0 && n != fd) {
            ::_dup2(n, fd);
            ::_close(n);
        }
    }
}

bool e_arquivo(const std::string& caminho) {
    if (caminho.empty()) return false;
    const DWORD a = ::GetFileAttributesW(largo(caminho).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> pasta_do_programa() {
    std::wstring nome(MAX_PATH, L'\0');
    while (true) {
        const DWORD n = ::GetModuleFileNameW(nullptr, nome.data(), static_cast<DWORD>(nome.size()));
        if (n == 0) return std::nullopt;
        if (n < nome.size()) {
            nome.resize(n);
            break;
        }
        if (nome.size() > 32768) return std::nullopt;
        nome.resize(nome.size() * 2);
    }
    const std::filesystem::path p(nome);
    if (!p.has_parent_path()) return std::nullopt;
    return nucleo::utf8_do_caminho(p.parent_path());
}

std::optional<std::string> executar_com_entrada(const std::string& programa, const std::vector<std::string>& argumentos,
                                                std::string_view entrada, Citacao citacao) {
    auto linha = linha_de_comando_windows(programa, argumentos, citacao);
    if (!linha) return std::nullopt;
    std::wstring linha_larga = largo(*linha);

    SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Alca entrada_le, entrada_escreve, saida_le, saida_escreve, nulo;
    if (!::CreatePipe(entrada_le.endereco(), entrada_escreve.endereco(), &herdavel, 0) ||
        !::CreatePipe(saida_le.endereco(), saida_escreve.endereco(), &herdavel, 0))
        return std::nullopt;
    // Only the child's ends pass to it.
    ::SetHandleInformation(entrada_escreve.get(), HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(saida_le.get(), HANDLE_FLAG_INHERIT, 0);
    *nulo.endereco() =
        ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &herdavel, OPEN_EXISTING, 0, nullptr);

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = entrada_le.get();
    si.hStdOutput = saida_escreve.get();
    si.hStdError = nulo ? nulo.get() : saida_escreve.get();
    PROCESS_INFORMATION pi{};
    // Suspended until it is in the job, so nothing it starts escapes.
    if (!::CreateProcessW(nullptr, linha_larga.data(), nullptr, nullptr, TRUE,
                          CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &si, &pi))
        return std::nullopt;
    Alca processo(pi.hProcess), fio(pi.hThread);
    if (HANDLE j = trabalho_do_filho()) ::AssignProcessToJobObject(j, processo.get());
    ::ResumeThread(fio.get());
    entrada_le.fechar();
    saida_escreve.fechar();
    nulo.fechar();

    // The input goes in from a worker while this thread reads the output, so
    // a child that echoes more than a pipe holds stalls neither side.
    // The worker owns the input's end and closes it when done: the child
    // then reads the end of its input.
    auto escrita = std::make_shared<Alca>(entrada_escreve.soltar());
    nucleo::Trabalhador alimentador("linha-entrada", "linha");
    (void)alimentador.iniciar([escrita, entrada] {
        std::string_view resto = entrada;
        while (!resto.empty()) {
            DWORD feito = 0;
            const DWORD quero = static_cast<DWORD>(std::min<std::size_t>(resto.size(), 65536));
            // A child that stopped reading breaks the pipe: the rest is given up.
            if (!::WriteFile(escrita->get(), resto.data(), quero, &feito, nullptr) || feito == 0) break;
            resto.remove_prefix(feito);
        }
        escrita->fechar();
    });

    std::string saida;
    char buf[65536];
    while (saida.size() < kLimiteSaida) {
        DWORD lido = 0;
        const DWORD quero = static_cast<DWORD>(std::min(sizeof buf, kLimiteSaida - saida.size()));
        if (!::ReadFile(saida_le.get(), buf, quero, &lido, nullptr) || lido == 0) break;
        saida.append(buf, lido);
    }
    // Enough, or the output ended: a child still writing ends on the broken
    // pipe, and one still reading on the closed input.
    saida_le.fechar();
    ::WaitForSingleObject(processo.get(), INFINITE);
    // The child's end is closed: a write still waiting fails now.
    alimentador.parar();
    return saida;
}

}  // namespace trelvo::linha
