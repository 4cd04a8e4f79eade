#include "nucleo/ambiente.hpp"

#include <cstdlib>

#include "nucleo/utf8.hpp"

namespace trelvo::nucleo {

std::filesystem::path caminho_de_utf8(std::string_view texto) {
    // char8_t text is read as UTF-8 on every system. Windows names are
    // UTF-16, which a broken sequence can't reach: it becomes U+FFFD there,
    // while Linux keeps the bytes it was given.
#if defined(_WIN32)
    const std::string valido = utf8_com_substituicao(texto);
    texto = valido;
#endif
    return std::filesystem::path(std::u8string(texto.begin(), texto.end()));
}

std::string utf8_do_caminho(const std::filesystem::path& caminho) {
    const std::u8string u = caminho.u8string();
    return std::string(u.begin(), u.end());
}

std::optional<std::string> variavel_do_ambiente(const char* nome) {
#if defined(_WIN32)
    const std::wstring largo = caminho_de_utf8(nome).wstring();
    const wchar_t* v = ::_wgetenv(largo.c_str());
    if (!v) return std::nullopt;
    try {
        return utf8_do_caminho(std::filesystem::path(std::wstring(v)));
    } catch (const std::exception&) {
        // A lone surrogate has no UTF-8 form: the value is unusable.
        return std::nullopt;
    }
#else
    const char* v = std::getenv(nome);
    if (!v) return std::nullopt;
    return std::string(v);
#endif
}

}  // namespace trelvo::nucleo
