#include "nucleo/sistema_de_arquivos.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace trelvo::nucleo {

#if defined(_WIN32)

namespace {

// A Win32 error as the nearest errno value, so that callers read both alike.
int errno_de(DWORD codigo) {
    switch (codigo) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        default:
            return EIO;
    }
}

}  // namespace

int abrir_arquivo(const std::filesystem::path& caminho, Abertura abertura, unsigned modo) {
    int flags = _O_BINARY | _O_NOINHERIT;
    switch (abertura) {
        case Abertura::Ler:
            flags |= _O_RDONLY;
            break;
        case Abertura::GravarNovo:
            flags |= _O_WRONLY | _O_CREAT | _O_TRUNC;
            break;
        case Abertura::AnexarAoLog:
            flags |= _O_WRONLY | _O_CREAT | _O_APPEND;
            break;
    }
    // The folder's access list decides who reads the file; the mode only
    // says whether it may be written.
    (void)modo;
    return ::_wopen(caminho.c_str(), flags, _S_IREAD | _S_IWRITE);
}

bool descarregar_no_disco(int fd) { return ::_commit(fd) == 0; }

bool substituir_arquivo(const std::filesystem::path& origem, const std::filesystem::path& destino) {
    if (::MoveFileExW(origem.c_str(), destino.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    errno = errno_de(::GetLastError());
    return false;
}

bool remover_arquivo(const std::filesystem::path& caminho) { return ::_wunlink(caminho.c_str()) == 0; }

bool criar_uma_pasta(const std::filesystem::path& pasta) {
    if (::CreateDirectoryW(pasta.c_str(), nullptr)) return true;
    errno = errno_de(::GetLastError());
    return false;
}

std::uint32_t id_deste_processo() { return static_cast<std::uint32_t>(::GetCurrentProcessId()); }

bool processo_existe(std::uint32_t pid) {
    HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!h) return ::GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD codigo = 0;
    const bool vivo = ::GetExitCodeProcess(h, &codigo) && codigo == STILL_ACTIVE;
    ::CloseHandle(h);
    return vivo;
}

#else

int abrir_arquivo(const std::filesystem::path& caminho, Abertura abertura, unsigned modo) {
    int flags = O_CLOEXEC;
    switch (abertura) {
        case Abertura::Ler:
            flags |= O_RDONLY | O_NONBLOCK | O_NOCTTY;
            break;
        case Abertura::GravarNovo:
            flags |= O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
            break;
        case Abertura::AnexarAoLog:
            flags |= O_WRONLY | O_CREAT | O_APPEND;
            break;
    }
    return ::open(caminho.c_str(), flags, static_cast<mode_t>(modo));
}

bool descarregar_no_disco(int fd) { return ::fsync(fd) == 0; }

bool substituir_arquivo(const std::filesystem::path& origem, const std::filesystem::path& destino) {
    return ::rename(origem.c_str(), destino.c_str()) == 0;
}

bool remover_arquivo(const std::filesystem::path& caminho) { return ::unlink(caminho.c_str()) == 0; }

bool criar_uma_pasta(const std::filesystem::path& pasta) { return ::mkdir(pasta.c_str(), 0700) == 0; }

std::uint32_t id_deste_processo() { return static_cast<std::uint32_t>(::getpid()); }

bool processo_existe(std::uint32_t pid) { return !(::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH); }

#endif

}  // namespace trelvo::nucleo
