#include <gtest/gtest.h>

#include "nucleo/log.hpp"

using namespace trelvo;

TEST(Log, FormataLinhas) {
    struct Caso {
        const char* nivel;
        const char* esperado;
    };
    for (const Caso& c : {Caso{"info", "info"}, Caso{"Aviso", "info"}, Caso{"warn", "info"}, Caso{"", "info"},
                          Caso{"aviso", "aviso"}, Caso{"erro", "erro"}}) {
        EXPECT_EQ(linha_de_log(c.nivel, "config", 7, "x", 0),
                  std::string("{\"t\":\"1970-01-01T00:00:00Z\",\"nivel\":\"") + c.esperado +
                      "\",\"origem\":\"config\",\"pid\":7,\"msg\":\"x\"}");
    }
    EXPECT_EQ(formatar_utc(1741338301), "2025-03-07T09:05:01Z");
    EXPECT_EQ(formatar_utc(-5), "1970-01-01T00:00:00Z");
    EXPECT_EQ(linha_de_log("info", "o", 1, "a\nb\"\x01ç", 0).substr(64), "\"msg\":\"a\\nb\\\"\\u0001ç\"}");
}
