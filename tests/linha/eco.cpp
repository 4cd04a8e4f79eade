// A stand-in for the user's shell in the status line's tests, the same on
// Linux and Windows: prints its arguments after the first, each in brackets
// (UTF-8), then its standard input byte for byte.
#include <cstdio>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

int main(int argc, char** argv) {
    std::string saida;
#if defined(_WIN32)
    ::_setmode(0, _O_BINARY);
    ::_setmode(1, _O_BINARY);
    // The narrow arguments went through the ANSI code page.
    int n_largos = 0;
    wchar_t** largos = ::CommandLineToArgvW(::GetCommandLineW(), &n_largos);
    for (int i = 1; largos && i < n_largos; ++i) {
        const int n = ::WideCharToMultiByte(CP_UTF8, 0, largos[i], -1, nullptr, 0, nullptr, nullptr);
        std::string a(n > 0 ? n - 1 : 0, '\0');
        if (n > 1) ::WideCharToMultiByte(CP_UTF8, 0, largos[i], -1, a.data(), n, nullptr, nullptr);
        saida += "[" + a + "]";
    }
#else
    for (int i = 1; i < argc; ++i) saida += std::string("[") + argv[i] + "]";
#endif
    std::fwrite(saida.data(), 1, saida.size(), stdout);
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) std::fwrite(buf, 1, n, stdout);
    return 0;
}
