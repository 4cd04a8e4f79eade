#include "plataforma/versao_windows.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "nucleo/pastas.hpp"

#include "plataforma/falsos/versao_windows_falsa.hpp"

using namespace std::string_literals;
using namespace trelvo;
using namespace trelvo::plataforma;

TEST(VersaoWindows, Valores) {
    plataforma::RegistroVersaoFalso registro;
    registro.valores = {{"CurrentBuild", "22631"}, {"Aparado", "  10.0\t\0\0"s}, {"Vazio", " \0"s}};
    EXPECT_EQ(ler_valor_versao_windows(registro, "CurrentBuild"), "22631");
    EXPECT_EQ(ler_valor_versao_windows(registro, "Aparado"), "10.0");
    EXPECT_EQ(ler_valor_versao_windows(registro, "Vazio"), std::nullopt);
    EXPECT_EQ(ler_valor_versao_windows(registro, "Ausente"), std::nullopt);

    plataforma::RegistroVersaoIndisponivel linux;
    EXPECT_EQ(ler_valor_versao_windows(linux, "CurrentBuild"), std::nullopt);
#if !defined(_WIN32)
    // The diagnostic report takes the distribution's values here: nothing to warn about.
    {
        std::ifstream f(*nucleo::pasta_de_dados() / "trelvo.log");
        const std::string log{std::istreambuf_iterator<char>(f), {}};
        EXPECT_EQ(log.find("Windows"), std::string::npos) << log;
    }
#endif

    struct Caso {
        std::optional<std::string_view> texto;
        std::optional<std::uint32_t> numero;
    };
    const Caso casos[] = {
        {"22631", 22631u},         {"+19041", 19041u},      {"4294967295", 4294967295u},  {"4294967296", std::nullopt},
        {"22631.1", std::nullopt}, {"2263a", std::nullopt}, {"", std::nullopt},           {"+", std::nullopt},
        {"++1", std::nullopt},     {"-1", std::nullopt},    {std::nullopt, std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(numero_build_de_texto(c.texto), c.numero) << c.texto.value_or("(nada)");

    // On Linux the process's own source has no such values.
    EXPECT_EQ(numero_build_windows(), std::nullopt);
}
