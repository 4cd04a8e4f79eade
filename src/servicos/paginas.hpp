#pragma once
// Opening an outside service's page in the user's browser: only https
// addresses whose host is on the allow-list, and nothing the page could use
// to reach anything else.
#include <functional>
#include <string_view>

#include "nucleo/resultado.hpp"
#include "servicos/enderecos.hpp"

namespace trelvo::servicos {

// Whether the address may be opened: at most 2,048 bytes of printable ASCII
// without quotes, "<", ">", "\", "^", "`", "{", "|" and "}", an "https://"
// host (no port, no user information) equal, ignoring case, to an allowed
// page's host.
bool pagina_permitida(const EnderecosServicos& e, std::string_view url);

// Opens an accepted address with abrir (its failure is not the caller's
// business: the address was accepted); a refused one is logged without the
// address and answers kPaginaNaoReconhecida.
nucleo::Status abrir_pagina(const EnderecosServicos& e, std::string_view url,
                            const std::function<nucleo::Status(std::string_view)>& abrir);

}  // namespace trelvo::servicos
