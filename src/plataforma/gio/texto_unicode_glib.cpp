#include <glib.h>

#include "nucleo/utf8.hpp"
#include "plataforma/texto_unicode.hpp"

namespace trelvo::plataforma {

namespace {

template <typename F>
std::string mapear(std::string_view texto, F f) {
    const std::string v = nucleo::utf8_com_substituicao(texto, true);
    gchar* m = f(v.data(), static_cast<gssize>(v.size()));
    std::string r = m ? std::string(m) : v;
    g_free(m);
    return r;
}

}  // namespace

std::string maiusculas(std::string_view texto) { return mapear(texto, g_utf8_strup); }
std::string minusculas(std::string_view texto) { return mapear(texto, g_utf8_strdown); }

}  // namespace trelvo::plataforma
