#pragma once
// Text rules of the window list: titles as the page may show them, and the
// case-insensitive order of pins and windows (ASCII comparisons without case
// are nucleo/texto.hpp's).
#include <cstddef>
#include <string>
#include <string_view>

namespace trelvo::janelas {

// The longest prefix of whole characters of a valid UTF-8 text that takes at
// most `unidades` UTF-16 code units.
std::string cortar_em_utf16(std::string_view texto, std::size_t unidades);

// Unicode simple lower case of a valid UTF-8 text (other bytes kept): a sort
// and match key, one character for one under every locale. Names shown to the
// user take the full rules of plataforma/texto_unicode.hpp.
std::string minusculas_unicode(std::string_view texto);

// A file name's part after its last dot, and the part before it; a dot that
// leads the name starts no extension (".bashrc" has none and is its own stem).
std::string_view extensao(std::string_view nome);
std::string_view tronco(std::string_view nome);

}  // namespace trelvo::janelas
