#pragma once
// Signatures in minisign's format, checked with libsodium: Ed25519 over the
// file itself (legacy, "Ed") or over its BLAKE2b-512 hash ("ED"), then the
// global signature over the signature and its trusted comment.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/resultado.hpp"

namespace trelvo::manutencao {

struct ChavePublicaMinisign {
    std::array<std::uint8_t, 8> id{};
    std::array<std::uint8_t, 32> chave{};
};

struct AssinaturaMinisign {
    bool pre_hash = false;
    std::array<std::uint8_t, 8> id{};
    std::array<std::uint8_t, 64> assinatura{};
    std::string comentario_confiavel;  // after "trusted comment: "
    std::array<std::uint8_t, 64> assinatura_global{};
};

// The public key as the settings hold it: the base64 text of the two-line
// key file (a comment line, then the key line).
nucleo::Resultado<ChavePublicaMinisign> ler_chave_publica(std::string_view base64_do_arquivo);

// A signature file's text (four lines).
nucleo::Resultado<AssinaturaMinisign> ler_arquivo_de_assinatura(std::string_view texto);
// The same given as the base64 text of the file, as the manifest carries it.
nucleo::Resultado<AssinaturaMinisign> ler_assinatura_base64(std::string_view base64);

// Checks the key id, the signature of the data and the global signature.
nucleo::Status verificar_assinatura(const ChavePublicaMinisign& chave, const AssinaturaMinisign& a,
                                    std::string_view dados);

// The value of the "version:" field of a trusted comment (fields separated
// by tabs); none when there is no such field.
std::optional<std::string> versao_do_comentario(std::string_view comentario);

// Everything an installer must pass: a valid signature by the key, whose
// trusted comment names the version the manifest announced.
nucleo::Status verificar_instalador(const ChavePublicaMinisign& chave, std::string_view assinatura_base64,
                                    std::string_view dados, std::string_view versao_anunciada);

}  // namespace trelvo::manutencao
