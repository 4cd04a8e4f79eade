#include "nucleo/despacho/contrato_da_pagina.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

using namespace trelvo::nucleo;

TEST(ContratoDaPagina, OEventoComRegistroTemSuaFormaNaPagina) {
    const std::vector<FormaDeRegistro> escritos = {{"Medidas", {}}};
    struct Caso {
        const char* nome;
        std::vector<DeclaracaoEvento> eventos;
        std::string_view sem_forma;
    };
    const Caso casos[] = {
        {"a plain payload", {{"som-mudou", Dono::Sistema}}, ""},
        {"a record written from its table", {{"medidas-mudou", Dono::Sistema, "Medidas", true}}, ""},
        {"a record a reply names, shaped by the page", {{"config", Dono::Config, "Configuracao"}}, ""},
        {"a record nothing shapes",
         {{"som-mudou", Dono::Sistema}, {"medidas-mudou", Dono::Sistema, "Medida"}, {"config", Dono::Config, "X"}},
         "medidas-mudou"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(evento_sem_forma(c.eventos, escritos), c.sem_forma);
    }
}
