// Which windows get an entry, in what order, and how EstadoBarra is written.
#include <gtest/gtest.h>

#include <functional>

#include "janelas/estado_barra.hpp"

namespace trelvo::janelas {
namespace {

using plataforma::LeituraJanela;

LeituraJanela listavel() {
    LeituraJanela j;
    j.id = 0x400001;
    j.visivel = true;
    j.titulo = "Documento";
    j.pid = 1234;
    return j;
}

TEST(FiltroDeJanelas, Tabela) {
    constexpr std::uint32_t kProprio = 99;
    struct Caso {
        const char* nome;
        std::function<void(LeituraJanela&)> mudar;
        bool listada;
    };
    const Caso casos[] = {
        {"comum", [](LeituraJanela&) {}, true},
        {"invisivel", [](LeituraJanela& j) { j.visivel = false; }, false},
        {"com dono", [](LeituraJanela& j) { j.tem_dono = true; }, false},
        {"ferramenta", [](LeituraJanela& j) { j.ferramenta = true; }, false},
        {"ferramenta que pede entrada", [](LeituraJanela& j) { j.ferramenta = j.de_app = true; }, true},
        {"so pede entrada", [](LeituraJanela& j) { j.de_app = true; }, true},
        {"sem titulo", [](LeituraJanela& j) { j.titulo.clear(); }, false},
        {"em outra area de trabalho", [](LeituraJanela& j) { j.encoberta = true; }, false},
        {"minimizada", [](LeituraJanela& j) { j.minimizada = true; }, true},
        {"pedindo atencao", [](LeituraJanela& j) { j.pede_atencao = true; }, true},
        {"deste programa", [](LeituraJanela& j) { j.pid = kProprio; }, false},
        {"processo desconhecido", [](LeituraJanela& j) { j.pid = 0; }, true},
        {"com dono e minimizada", [](LeituraJanela& j) { j.tem_dono = j.minimizada = true; }, false},
    };
    for (const auto& c : casos) {
        LeituraJanela j = listavel();
        c.mudar(j);
        EXPECT_EQ(janela_listavel(j, kProprio), c.listada) << c.nome;
    }
}

TEST(EstadoBarraJson, CamposNaOrdemEIconeAusenteComoNulo) {
    EXPECT_EQ(serializar_estado_barra({}), R"({"fixados":[],"janelas":[],"falta":null})");
    EstadoBarra e;
    e.fixados.push_back({"Arquivos", "shell:AppsFolder\\org.gnome.Nautilus.desktop", "", "org.gnome.Nautilus.desktop",
                         "data:image/png;base64,AA=="});
    e.janelas.push_back({-5, "Título \"x\"", "/usr/bin/xterm", "", true, std::nullopt, false});
    e.janelas.push_back({0x7FFFFFFFFFFFFFFF, "b", "", "a", false, "data:x", true});
    e.falta = texto_da_falta(trelvo::plataforma::FaltaNaLista::extensao_do_gnome);
    EXPECT_EQ(serializar_estado_barra(e),
              R"({"fixados":[{"nome":"Arquivos","atalho":"shell:AppsFolder\\org.gnome.Nautilus.desktop","alvo":"",)"
              R"("app":"org.gnome.Nautilus.desktop","icone":"data:image/png;base64,AA=="}],)"
              R"("janelas":[{"id":-5,"titulo":"Título \"x\"","exe":"/usr/bin/xterm","app":"","ativa":true,)"
              R"("icone":null,"atencao":false},{"id":9223372036854775807,"titulo":"b","exe":"","app":"a",)"
              R"("ativa":false,"icone":"data:x","atencao":true}],"falta":"extensao-gnome"})");
    // Text that is not UTF-8 is replaced, never a failed publication.
    EstadoBarra ruim;
    ruim.janelas.push_back({1, "a\xFF", "", "", false, std::nullopt, false});
    EXPECT_NE(serializar_estado_barra(ruim).find("\"titulo\":\"a\xEF\xBF\xBD\""), std::string::npos);
}

TEST(TituloDaJanela, ValidoECortadoEm511UnidadesUtf16) {
    EXPECT_EQ(titulo_da_janela("ok"), "ok");
    EXPECT_EQ(titulo_da_janela("a\xFF"
                               "b\xC3"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(titulo_da_janela(std::string(600, 'x')), std::string(511, 'x'));
    // "é" is one unit in two bytes; an emoji is two units in four bytes,
    // and one that would straddle the limit is left out whole.
    EXPECT_EQ(titulo_da_janela(std::string(510, 'x') + "é!"), std::string(510, 'x') + "é");
    EXPECT_EQ(titulo_da_janela(std::string(510, 'x') + "\xF0\x9F\x98\x80"), std::string(510, 'x'));
    EXPECT_EQ(titulo_da_janela(std::string(509, 'x') + "\xF0\x9F\x98\x80z"),
              std::string(509, 'x') + "\xF0\x9F\x98\x80");
}

TEST(OrdemDasJanelas, PorExecutavelSemCaixaDepoisPorId) {
    std::vector<JanelaAberta> v = {
        {30, "t", "/usr/bin/Zed"},
        {12, "t", "/usr/bin/xterm"},
        {10, "t", "/usr/bin/XTERM"},
        {11, "t", "/usr/bin/xterm"},
        {5, "t", ""},
        {40, "t", "/usr/bin/xterm2"},
        {2, "t", "/usr/bin/ÉDITOR"},
        {1, "t", "/usr/bin/éditor"},
    };
    ordenar_janelas(v);
    std::vector<nucleo::IdJanela> ids;
    for (const auto& j : v) ids.push_back(j.id);
    // The empty executable first, a proper prefix before the longer name,
    // non-ASCII capitals folded too.
    EXPECT_EQ(ids, (std::vector<nucleo::IdJanela>{5, 10, 11, 12, 40, 30, 1, 2}));
}

TEST(ListaDeAtencao, AnotaMoveParaOFimEPoda) {
    ListaDeAtencao l;
    l.anotar(1, true);
    l.anotar(2, true);
    l.anotar(1, true);
    EXPECT_EQ(l.copia(), (std::vector<nucleo::IdJanela>{2, 1}));
    l.anotar(2, false);
    EXPECT_FALSE(l.contem(2));
    l.anotar(3, true);
    l.anotar(4, true);
    l.podar(3, {1, 3});
    EXPECT_EQ(l.copia(), (std::vector<nucleo::IdJanela>{1})) << "the window in front and unlisted ones go";
}

TEST(EstadoJanelas, CopiaVaziaAntesDaPrimeiraPublicacao) {
    EstadoJanelas e;
    EXPECT_FALSE(e.publicado());
    EXPECT_EQ(e.copiar(), EstadoBarra{});
    EXPECT_FALSE(e.janela_listada(7));
    EstadoBarra b;
    b.janelas.push_back({7, "x"});
    e.publicar(b);
    EXPECT_TRUE(e.janela_listada(7));
    EXPECT_EQ(e.copiar(), b);
}

}  // namespace
}  // namespace trelvo::janelas
