#pragma once
// Absolute web addresses parsed and normalised the way browsers do for the
// special schemes (lower-case scheme and host, default port dropped, IPv4 and
// IPv6 hosts in one form, dot segments resolved), so that two addresses can
// be compared part by part.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trelvo::manutencao {

struct Url {
    std::string esquema;                 // lower case
    std::string credenciais;             // "user[:password]" as written, empty when none
    std::string host;                    // lower-case domain, dotted IPv4 or "[…]" IPv6
    std::optional<std::uint16_t> porta;  // none: the scheme's default
    std::string caminho;                 // normalised, begins with "/"
    std::optional<std::string> consulta;
    std::optional<std::string> fragmento;

    std::string texto() const;
};

// Only the special schemes (http, https, ws, wss, ftp); none for anything
// that is not an absolute address of one of them.
std::optional<Url> analisar_url(std::string_view texto);

// The address resolved against "./": the path up to its last "/", with no
// query or fragment.
Url pasta_da_url(const Url& url);

// Whether a download address may be used with the update folder: https, the
// folder's origin (scheme, host, port) and a path that begins with the
// folder's path, byte for byte.
bool dentro_da_pasta(const Url& endereco, const Url& pasta);

}  // namespace trelvo::manutencao
