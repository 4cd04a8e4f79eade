// A child for the Windows process tests: writes its process id and its
// arguments after the first (UTF-8, one a line) to the file named by the
// first, then waits until it is ended from outside.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>

int main() {
    int n = 0;
    wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    if (!args || n < 2) return 2;
    std::string texto = std::to_string(::GetCurrentProcessId()) + "\n";
    for (int i = 2; i < n; ++i) {
        const int t = ::WideCharToMultiByte(CP_UTF8, 0, args[i], -1, nullptr, 0, nullptr, nullptr);
        std::string a(t > 0 ? t - 1 : 0, '\0');
        if (t > 1) ::WideCharToMultiByte(CP_UTF8, 0, args[i], -1, a.data(), t, nullptr, nullptr);
        texto += a + "\n";
    }
    // Written beside, then put in place: the reader sees all of it or nothing.
    const std::wstring destino = args[1];
    const std::wstring parcial = destino + L".parcial";
    HANDLE f = ::CreateFileW(parcial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return 3;
    DWORD escrito = 0;
    ::WriteFile(f, texto.data(), static_cast<DWORD>(texto.size()), &escrito, nullptr);
    ::CloseHandle(f);
    if (!::MoveFileExW(parcial.c_str(), destino.c_str(), MOVEFILE_REPLACE_EXISTING)) return 4;
    ::Sleep(INFINITE);
}
