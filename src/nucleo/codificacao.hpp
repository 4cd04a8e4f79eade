#pragma once
// Bytes written as ASCII text: base64 (data: addresses, bytes the page
// receives), hexadecimal digits and percent-encoding. The output is the same
// under any locale.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace trelvo::nucleo {

// Standard base64 (A-Z a-z 0-9 + /), padded with '=' to a multiple of four.
std::string base64(std::span<const std::uint8_t> bytes);
inline std::string base64(std::string_view bytes) {
    return base64(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Two lower-case hexadecimal digits per byte.
std::string hexadecimal(std::span<const std::uint8_t> bytes);

// "%XX" (upper-case digits) for the byte, appended to r.
void anexar_percentual(std::string& r, unsigned char byte);

// Every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as "%XX": a text
// safe in any part of an address, a form body or a mailto: link.
std::string codificar_percentual(std::string_view texto);

// "%XX" decoded to its byte. A '%' without two hexadecimal digits after it
// stays as written, as browsers read a malformed address; with
// `mais_e_espaco`, '+' reads as a space (query strings and form bodies).
std::string decodificar_percentual(std::string_view texto, bool mais_e_espaco = false);

// The same, refusing a '%' without two hexadecimal digits and an encoded NUL
// (a path, where either would name another file).
std::optional<std::string> decodificar_percentual_estrito(std::string_view texto);

}  // namespace trelvo::nucleo
