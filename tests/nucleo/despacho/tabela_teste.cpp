#include <gtest/gtest.h>

#include <set>
#include <string>

#include "nucleo/despacho/tabela.hpp"

using namespace trelvo;
using namespace trelvo::nucleo;

// Every command's name, arguments, mode, window and owner are written out in
// the committed page module (web/src/ponte/contrato.ts), which
// contrato_pagina_em_dia holds to the table.

TEST(Tabela, CasamentoDeNomes) {
    struct Caso {
        std::string nome;
        const char* encontrado;  // null: unrecognised
    };
    const Caso casos[] = {
        {"ler_config", "ler_config"},
        {"LER_CONFIG", nullptr},
        {"Ler_config", nullptr},
        {"ler_config ", nullptr},
        {" ler_config", nullptr},
        {"ler", nullptr},
        {"ler_confi", nullptr},
        {"ler_configs", nullptr},
        {"sair", "sair"},
        {"sai", nullptr},
        {"", nullptr},
        {"agenda_aviso_destino_teste", "agenda_aviso_destino_teste"},
        {"agenda_aviso_destino_testes", nullptr},
        {std::string(27, 'a'), nullptr},
        {std::string(300, 'x'), nullptr},
        {std::string("sair\0", 5), nullptr},
        {std::string("sa\0r", 4), nullptr},
        {"comando_que_nao_existe", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto* d = procurar_comando(c.nome);
        if (c.encontrado) {
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->nome, c.encontrado);
        } else {
            EXPECT_EQ(d, nullptr);
        }
    }
    // Every name finds itself, and only itself.
    std::set<std::string_view> vistos;
    for (const auto& c : tabela_de_comandos()) {
        EXPECT_EQ(procurar_comando(c.nome), &c);
        EXPECT_EQ(&tabela_de_comandos()[indice_do_comando(c)], &c);
        EXPECT_TRUE(vistos.insert(c.nome).second) << c.nome;
    }
}
