#pragma once
// The one JSON module of the three programs: nlohmann's ordered_json as the
// value (members keep their order) and our own strict reader, which knows
// duplicate keys, nesting depth, byte-order marks, trailing text, integers
// versus floats, and reports line and column.
#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/resultado.hpp"

namespace trelvo::nucleo {

using Json = nlohmann::ordered_json;

struct PosicaoJson {
    std::size_t linha = 1;   // 1-based
    std::size_t coluna = 1;  // 1-based, in bytes
};

struct DuplicadaJson {
    std::string objeto;  // JSON pointer of the object holding the key ("" for the root)
    std::string chave;
    PosicaoJson posicao;  // where the repeated key stands
};

struct OpcoesLeituraJson {
    // Deepest nesting allowed, the outermost object or array being level 1;
    // one level more is an error.
    std::size_t profundidade_maxima = 127;
    // A leading UTF-8 byte-order mark: skipped when true, an error when false.
    bool aceitar_bom = false;
    // A key given twice in one object: an error, or the later value wins
    // (keeping the first key's place) and the repeat is listed.
    bool duplicadas_sao_erro = true;
    // Fill DocumentoJson::posicoes.
    bool registrar_posicoes = false;
};

struct DocumentoJson {
    Json valor;
    // Where each value starts, by JSON pointer ("" is the root, "/cidade/nome").
    std::map<std::string, PosicaoJson> posicoes;
    std::vector<DuplicadaJson> duplicadas;
};

// Errors read "<description> na linha L, coluna C".
Resultado<DocumentoJson> ler_json_documento(std::string_view texto, const OpcoesLeituraJson& opcoes = {});
Resultado<Json> ler_json(std::string_view texto, const OpcoesLeituraJson& opcoes = {});

// " na linha L, coluna C", the suffix of every reading error.
std::string descrever_posicao(const PosicaoJson& p);

// Appends one reference token to a JSON pointer ("~" and "/" escaped).
std::string ponteiro_filho(const std::string& pai, std::string_view chave);
std::string ponteiro_filho(const std::string& pai, std::size_t indice);

// No white space at all.
std::string json_compacto(const Json& valor);
// Two spaces per level, "key": value, "[]" and "{}" when empty, no final line
// break. Only what JSON requires is escaped; invalid UTF-8 is replaced.
std::string json_bonito(const Json& valor);

// The value, or null when there is none.
template <typename T>
Json json_ou_nulo(const std::optional<T>& v) {
    return v ? Json(*v) : Json(nullptr);
}

}  // namespace trelvo::nucleo
