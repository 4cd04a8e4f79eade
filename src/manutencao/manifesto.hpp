#pragma once
// The update manifest the update server serves: the release's version, an
// optional publication time, and for each system the installer's address and
// the base64 text of its minisign signature (optionally its size in bytes).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/resultado.hpp"

namespace trelvo::manutencao {

// Which entry of "platforms" this program takes: "<sistema>-<processador>",
// with "-<tipo>" tried first when the build has an installer kind.
struct AlvoDeAtualizacao {
    std::string sistema;
    std::string processador;
    std::optional<std::string> tipo;
};
AlvoDeAtualizacao alvo_deste_programa();

struct Lancamento {
    std::string versao;  // as announced
    std::string url;
    std::string assinatura;
    std::optional<std::uint64_t> tamanho;
};

// The release the manifest announces for this system, or the reason it
// can't be read.
nucleo::Resultado<Lancamento> ler_manifesto(std::string_view texto, const AlvoDeAtualizacao& alvo);

// RFC 3339 date and time ("2025-03-07T09:05:02Z", "…+01:00", with an
// optional fraction of a second).
bool data_rfc3339_valida(std::string_view texto);

}  // namespace trelvo::manutencao
