#pragma once
// Secrets of the online services, one item of the credential store each,
// addressed by (widget, nome). The page may store, test and delete them;
// only the back end reads a value.
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/resultado.hpp"
#include "plataforma/cofre.hpp"

namespace trelvo::servicos {

// 1 to 64 bytes, each one of A-Z, a-z, 0-9, "-" and "_".
bool parte_de_segredo_valida(std::string_view parte);

// "Trelvo/<widget>/<nome>", or kNomeDeSegredoInvalido.
nucleo::Resultado<std::string> alvo_do_segredo(std::string_view widget, std::string_view nome);

// The value, or none: an invalid name, any failure of the store, an absent
// item and a value that is not UTF-8 all read as nothing.
std::optional<std::string> ler_segredo(plataforma::Cofre& cofre, std::string_view widget, std::string_view nome);

// Creates or replaces the item. Cached reads are NOT invalidated here: the
// token refresh stores through this while the network lock is held, and the
// invalidation takes that lock. Only the page's commands invalidate.
nucleo::Status gravar_segredo(plataforma::Cofre& cofre, std::string_view widget, std::string_view nome,
                              std::string_view valor);

// Deletes the item; succeeds without touching the store when ler_segredo
// finds nothing. No invalidation either.
nucleo::Status apagar_segredo(plataforma::Cofre& cofre, std::string_view widget, std::string_view nome);

// The commands: store or delete, then drop the cached reads that depended
// on the secret; test whether a value exists (the value is discarded).
nucleo::Status executar_segredo_definir(plataforma::Cofre& cofre, std::string_view widget, std::string_view nome,
                                        std::string_view valor);
nucleo::Status executar_segredo_apagar(plataforma::Cofre& cofre, std::string_view widget, std::string_view nome);
bool executar_segredo_existe(plataforma::Cofre& cofre, std::string_view widget, std::string_view nome);

}  // namespace trelvo::servicos
