// Trimming and lowering by ASCII rules.
#include "nucleo/texto.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace trelvo::nucleo {
namespace {

TEST(Texto, AparaOsBrancosPedidosNasDuasPontas) {
    struct Caso {
        std::string entrada;
        std::string brancos;
        std::string esperado, inicio, fim;
    } casos[] = {
        {" \t\n\r\f\vvalor com espaço\v\f\r\n\t ", std::string(kBrancosAscii), "valor com espaço",
         "valor com espaço\v\f\r\n\t ", " \t\n\r\f\vvalor com espaço"},
        {"", std::string(kBrancosAscii), "", "", ""},
        {" \t\r\n", std::string(kBrancosAscii), "", "", ""},
        // A header value: line ends and blanks only, a form feed stays.
        {"\f a \r\n", " \t\r\n", "\f a", "\f a \r\n", "\f a"},
        // A key file line: blanks and the carriage return of a CRLF file.
        {"\tName = Editor\r", " \t\r", "Name = Editor", "Name = Editor\r", "\tName = Editor"},
        // Quotes as the set; what is inside stays.
        {"\"/tmp/a b\"", "\"", "/tmp/a b", "/tmp/a b\"", "\"/tmp/a b"},
        // Non-breaking space (U+00A0) is not an ASCII blank: no byte of it goes.
        {"\xC2\xA0x\xC2\xA0", std::string(kBrancosAscii), "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0",
         "\xC2\xA0x\xC2\xA0"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(aparar(c.entrada, c.brancos), c.esperado) << c.entrada;
        EXPECT_EQ(aparar_inicio(c.entrada, c.brancos), c.inicio) << c.entrada;
        EXPECT_EQ(aparar_fim(c.entrada, c.brancos), c.fim) << c.entrada;
    }
    EXPECT_EQ(aparar("  x  "), "x");  // the ASCII blanks by default
}

TEST(Texto, MinusculasSoNasLetrasAscii) {
    struct Caso {
        std::string entrada, esperado;
    } casos[] = {
        {"HOST.Example.COM", "host.example.com"},
        {"AZaz09@[`{", "azaz09@[`{"},  // the bytes beside A-Z stay
        {"ÁGUA", "Água"},              // UTF-8 sequences pass untouched
        {"", ""},
        {std::string("A\0B", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : casos) EXPECT_EQ(minusculas_ascii(c.entrada), c.esperado) << c.entrada;
}

TEST(Texto, ComparaSemCaixaSoNasLetrasAscii) {
    struct Caso {
        std::string texto, outro;
        bool iguais, comeca, termina;
    } casos[] = {
        {"Content-Type", "content-type", true, true, true},
        {"HTTPS://host", "https://", false, true, false},
        {"/usr/share/App.DESKTOP", ".desktop", false, false, true},
        {"ab", "abc", false, false, false},  // shorter than what it is compared with
        {"", "", true, true, true},
        {"Água", "água", false, false, false},  // only A-Z have a case here
        {"@[", "`{", false, false, false},      // the bytes beside A-Z are not letters
    };
    for (const auto& c : casos) {
        EXPECT_EQ(iguais_sem_caixa_ascii(c.texto, c.outro), c.iguais) << c.texto << " / " << c.outro;
        EXPECT_EQ(comeca_com_sem_caixa_ascii(c.texto, c.outro), c.comeca) << c.texto << " / " << c.outro;
        EXPECT_EQ(termina_com_sem_caixa_ascii(c.texto, c.outro), c.termina) << c.texto << " / " << c.outro;
    }
}

TEST(Texto, ValorDeCadaDigitoHexadecimal) {
    std::string validos;
    for (int c = 0; c < 256; ++c) {
        const int v = valor_hexadecimal(static_cast<char>(c));
        if (v >= 0) validos += static_cast<char>(c);
        if (v >= 0)
            EXPECT_EQ(std::string(1, "0123456789abcdef"[v]), minusculas_ascii(std::string(1, static_cast<char>(c))));
        else EXPECT_EQ(v, -1) << c;
    }
    EXPECT_EQ(validos, "0123456789ABCDEFabcdef");
}

// Every byte: only the ASCII letters and digits count, never a byte of a UTF-8
// sequence nor a Latin-1 letter, whatever the locale.
TEST(Texto, LetrasEDigitosSoAscii) {
    std::string letras, digitos, alfanumericos;
    for (int c = 0; c < 256; ++c) {
        const char b = static_cast<char>(c);
        if (letra_ascii(b)) letras += b;
        if (digito_ascii(b)) digitos += b;
        if (alfanumerico_ascii(b)) alfanumericos += b;
    }
    EXPECT_EQ(letras, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(digitos, "0123456789");
    EXPECT_EQ(alfanumericos, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
}

TEST(Texto, EsquemaDeEndereco) {
    const std::pair<std::string, bool> casos[] = {
        {"https", true},         {"git+ssh.v-2", true}, {"X", true}, {"", false},
        {"2http", false},         // starts with a digit
        {"+http", false},         // starts with a sign
        {"ht_tp", false},         // "_" is not allowed
        {"ht tp", false},         // nor a blank
        {"htt\xC3\xA9p", false},  // nor a UTF-8 letter
        {"htt\xE9p", false},      // nor a Latin-1 one
        {"file:", false},         // the colon is not part of it
    };
    for (const auto& [esquema, valido] : casos) EXPECT_EQ(esquema_de_url(esquema), valido) << esquema;
}

// Markup text: never a tag nor an entity of its own; the quotes only inside an
// attribute's value, so a notification body keeps them as typed.
TEST(Texto, MarcacaoEscapada) {
    struct Caso {
        std::string texto, corpo, atributo;
    };
    const Caso casos[] = {
        {"", "", ""},
        {"<b>&amp;</b>", "&lt;b&gt;&amp;amp;&lt;/b&gt;", "&lt;b&gt;&amp;amp;&lt;/b&gt;"},
        {"\"it's\"", "\"it's\"", "&quot;it&#39;s&quot;"},
        {"Olá <script>", "Olá &lt;script&gt;", "Olá &lt;script&gt;"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(escapar_marcacao(c.texto), c.corpo) << c.texto;
        EXPECT_EQ(escapar_marcacao(c.texto, true), c.atributo) << c.texto;
    }
}

}  // namespace
}  // namespace trelvo::nucleo
