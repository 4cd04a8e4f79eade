#include <gtest/gtest.h>

#include "app/argumentos.hpp"

using namespace trelvo;
using namespace trelvo::app;

TEST(Argumentos, ModoPeloPrimeiroArgumento) {
    struct Caso {
        Argumentos args;
        ModoUnico modo;
    } casos[] = {
        {{"trelvo"}, ModoUnico::Nenhum},
        {{}, ModoUnico::Nenhum},
        {{"trelvo", "--fechar-para-instalador"}, ModoUnico::FecharParaInstalador},
        {{"trelvo", "--aviso-agenda", "x"}, ModoUnico::AvisoAgenda},
        {{"trelvo", "--avisos-pendentes", "1", "default", "x"}, ModoUnico::AvisosPendentes},
        {{"trelvo", "--guardiao"}, ModoUnico::Guardiao},
        {{"trelvo", "--lancar-guardiao", "1", "2"}, ModoUnico::LancarGuardiao},
        {{"trelvo", "--restaurar", "extra"}, ModoUnico::Restaurar},
        // Exact and case-sensitive: anything else is a normal start.
        {{"trelvo", "--Restaurar"}, ModoUnico::Nenhum},
        {{"trelvo", "--restaurar "}, ModoUnico::Nenhum},
        {{"trelvo", "restaurar"}, ModoUnico::Nenhum},
        {{"trelvo", "", "--restaurar"}, ModoUnico::Nenhum},
    };
    for (const auto& c : casos) EXPECT_EQ(escolher_modo(c.args), c.modo) << (c.args.size() > 1 ? c.args[1] : "");
}

TEST(Argumentos, NumerosDosOperandos) {
    struct Caso {
        const char* texto;
        std::uint32_t pid;
        std::int64_t estado;
    } casos[] = {
        {"42", 42, 42},
        {"+42", 42, 42},
        {"-42", 0, -42},
        {"", 0, 0},
        {"+", 0, 0},
        {"-", 0, 0},
        {"+-3", 0, 0},
        {"4a", 0, 0},
        {" 4", 0, 0},
        {"4294967295", 4294967295u, 4294967295},
        {"4294967296", 0, 4294967296},
        {"9223372036854775807", 0, INT64_MAX},
        {"-9223372036854775808", 0, INT64_MIN},
        {"9223372036854775808", 0, 0},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ler_pid(c.texto), c.pid) << c.texto;
        EXPECT_EQ(ler_estado_argumento(c.texto), c.estado) << c.texto;
    }
}

TEST(Argumentos, EnderecoDoAviso) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    struct Caso {
        std::string endereco;
        bool aceito;
    } casos[] = {
        {"velunor-aviso://aviso/" + id, true},
        {"velunor-aviso-desktop://aviso/" + id, true},
        {"velunor-aviso://aviso/0123456789ABCDEF0123456789abcdef", false},  // upper case
        {"velunor-aviso://aviso/" + id.substr(1), false},                   // 31
        {"velunor-aviso://aviso/" + id + "0", false},                       // 33
        {"velunor-aviso://aviso/" + id + "/", false},                       // something after
        {"velunor-aviso://aviso/" + id + "?x=1", false},
        {"velunor-aviso://aviso/0123456789abcdeg0123456789abcdef", false},  // not hex
        {"velunor-aviso://avisos" + id.substr(1), false},
        {"velunor-aviso:/aviso/" + id, false},
        {"Velunor-aviso://aviso/" + id, false},
        {"outro://aviso/" + id, false},
        {"://aviso/" + id, false},
        {"velunor-aviso://aviso/" + id.substr(0, 16) + "://aviso/", false},
        {"", false},
    };
    for (const auto& c : casos) {
        auto r = id_do_endereco_aviso(c.endereco);
        EXPECT_EQ(r.has_value(), c.aceito) << c.endereco;
        if (c.aceito && r) {
            EXPECT_EQ(*r, id);
        }
    }
}

TEST(Argumentos, TextoQueNaoEUnicodeViraVazio) {
    const char* argv[] = {"trelvo", "--restaurar", "a\xff", "\xc3\xa7", "\xed\xa0\x80", "\xc0\xaf", "\xe2\x82"};
    auto a = decodificar_argumentos(7, argv);
    ASSERT_EQ(a.size(), 7u);
    EXPECT_EQ(a[1], "--restaurar");
    EXPECT_EQ(a[2], "");          // invalid byte
    EXPECT_EQ(a[3], "\xc3\xa7");  // ç
    EXPECT_EQ(a[4], "");          // surrogate
    EXPECT_EQ(a[5], "");          // overlong
    EXPECT_EQ(a[6], "");          // cut short
}
