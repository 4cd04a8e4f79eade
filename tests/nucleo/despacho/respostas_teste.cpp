#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "nucleo/despacho/respostas.hpp"

using namespace trelvo::nucleo;

namespace {

constexpr DeclaracaoComando comando(std::string_view nome) {
    return {nome, 0, {}, Recebe::Nada, Modo::Sincrono, Dono::Despacho};
}

}  // namespace

TEST(Respostas, CadaComandoTemSuaRespostaNaOrdemDaTabela) {
    EXPECT_EQ(divergencia_das_respostas(kComandos, kRespostas), "");
    for (const auto& c : tabela_de_comandos()) EXPECT_EQ(resposta_do_comando(c).comando, c.nome);

    const DeclaracaoComando comandos[] = {comando("abrir"), comando("bateria"), comando("sair")};
    using F = FormaResposta;
    constexpr std::string_view palavras[] = {"falhou", "sumiu"};
    struct Caso {
        const char* nome;
        std::vector<DeclaracaoResposta> respostas;
        std::string_view divergente;
    };
    const Caso casos[] = {
        {"all declared", {{"abrir", F::Nada}, {"bateria", F::Registro, true, "Bateria"}, {"sair", F::Recusa}}, ""},
        {"one missing", {{"abrir", F::Nada}, {"sair", F::Nada}}, "bateria"},
        {"the last missing", {{"abrir", F::Nada}, {"bateria", F::Booleano}}, "sair"},
        {"none", {}, "abrir"},
        {"out of order", {{"bateria", F::Booleano}, {"abrir", F::Nada}, {"sair", F::Nada}}, "abrir"},
        {"a reply naming no command",
         {{"abrir", F::Nada}, {"bateria", F::Booleano}, {"sair", F::Nada}, {"sumiu", F::Nada}},
         "sumiu"},
        {"a record without its name", {{"abrir", F::Nada}, {"bateria", F::Registro}, {"sair", F::Nada}}, "bateria"},
        {"a list without its record", {{"abrir", F::Lista}, {"bateria", F::Booleano}, {"sair", F::Nada}}, "abrir"},
        {"a plain value naming a record",
         {{"abrir", F::Nada}, {"bateria", F::Texto, false, "Bateria"}, {"sair", F::Nada}},
         "bateria"},
        {"a word reply with its words",
         {{"abrir", F::Palavra, true, {}, {}, palavras}, {"bateria", F::Booleano}, {"sair", F::Nada}},
         ""},
        {"a word reply without words",
         {{"abrir", F::Palavra, true}, {"bateria", F::Booleano}, {"sair", F::Nada}},
         "abrir"},
        {"words on a plain text",
         {{"abrir", F::Nada}, {"bateria", F::Texto, true, {}, {}, palavras}, {"sair", F::Nada}},
         "bateria"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(divergencia_das_respostas(comandos, c.respostas), c.divergente);
    }
}
