#pragma once
// Passing a failure on with where it happened.
#include <string>
#include <string_view>
#include <utility>

#include "nucleo/resultado.hpp"

namespace trelvo::nucleo {

// A failure told where it happened: the text gains the prefix, the kind stays
// what it was, so the page still tells the failure apart.
inline Erro com_contexto(std::string_view prefixo, const Erro& falha) {
    std::string texto;
    texto.reserve(prefixo.size() + falha.texto.size());
    texto.append(prefixo);
    texto += falha.texto;
    return Erro{std::move(texto), falha.tipo};
}

}  // namespace trelvo::nucleo
