#include <gtest/gtest.h>

#include <fstream>

#include "ferramentas/pasta_temporaria.hpp"
#include "plataforma/documentos_do_app.hpp"

namespace trelvo::plataforma {
namespace {

namespace fs = std::filesystem;

// One bookmark of the desktop's recently-used list.
struct Marca {
    std::string arquivo;
    std::string modificado;  // ISO 8601
    std::string apps;        // <bookmark:application .../> elements
    std::string titulo;
};

std::string app(const char* nome, const char* exec, int vezes, const char* quando = "2026-12-01T10:00:00Z") {
    return std::string("<bookmark:application name=\"") + nome + "\" exec=\"" + exec + "\" modified=\"" + quando +
           "\" count=\"" + std::to_string(vezes) + "\"/>";
}

class ListasXbel : public ::testing::Test {
protected:
    void escrever(const std::vector<Marca>& marcas) {
        std::ofstream f(xbel);
        f << R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
)";
        for (const auto& m : marcas) {
            f << "<bookmark href=\"file://" << (*pasta / m.arquivo).string() << "\" added=\"" << m.modificado
              << "\" modified=\"" << m.modificado << "\" visited=\"" << m.modificado << "\">";
            if (!m.titulo.empty()) f << "<title>" << m.titulo << "</title>";
            f << "<info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"text/plain\"/>"
                 "<bookmark:applications>"
              << m.apps << "</bookmark:applications></metadata></info></bookmark>\n";
        }
        f << "</xbel>\n";
    }
    static std::vector<std::string> nomes(const std::vector<DocumentoDoApp>& l) {
        std::vector<std::string> r;
        for (const auto& d : l) r.push_back(d.nome);
        return r;
    }

    PastaTemporaria pasta;
    fs::path xbel = *pasta / "recently-used.xbel";
};

TEST_F(ListasXbel, FiltraPeloAppOuProgramaEOrdenaPorDataEUso) {
    for (const char* n : {"velho.txt", "novo.txt", "meio.txt", "outro.txt", "nome-do-app.txt"})
        std::ofstream(*pasta / n) << "x";
    fs::create_directory(*pasta / "projeto");
    fs::create_directory_symlink(*pasta / "projeto", *pasta / "atalho-projeto");
    const std::string editor = app("org.exemplo.Editor", "editor %u", 1);
    escrever({
        {"velho.txt", "2026-11-01T10:00:00Z", app("org.exemplo.Editor", "editor %u", 9), ""},
        {"novo.txt", "2026-12-10T10:00:00Z", editor, "Documento Novo"},
        {"meio.txt", "2026-12-05T10:00:00Z", app("Editor de Texto", "'/usr/bin/editor' --novo %U", 3), ""},
        {"outro.txt", "2026-12-11T10:00:00Z", app("visor", "visor %u", 20), ""},
        {"apagado.txt", "2026-12-12T10:00:00Z", editor, ""},
        {"projeto", "2026-11-20T10:00:00Z", editor, ""},
        {"atalho-projeto", "2026-11-19T10:00:00Z", editor, ""},
        {"nome-do-app.txt", "2026-11-18T10:00:00Z", app("EDITOR", "x %u", 1), ""},
    });
    // By desktop id (the registered name is the id without ".desktop", in any case) or by program.
    auto l = criar_listas_de_documentos(xbel)->ler("org.exemplo.editor.desktop", "/usr/bin/editor");
    ASSERT_TRUE(l) << l.erro();
    EXPECT_EQ(nomes(l->recentes), (std::vector<std::string>{"Documento Novo", "meio.txt", "projeto", "atalho-projeto",
                                                            "nome-do-app.txt", "velho.txt"}));
    EXPECT_EQ(nomes(l->frequentes).front(), "velho.txt");
    EXPECT_EQ(nomes(l->frequentes)[1], "meio.txt");
    EXPECT_EQ(l->recentes[2].caminho, *pasta / "projeto");
    EXPECT_TRUE(l->recentes[2].pasta);
    EXPECT_FALSE(l->recentes[3].pasta);  // a link to a folder is a file

    // Neither the id nor the program: nothing.
    auto nenhum = criar_listas_de_documentos(xbel)->ler("org.outro.desktop", "/usr/bin/outro");
    ASSERT_TRUE(nenhum);
    EXPECT_TRUE(nenhum->recentes.empty());
    EXPECT_TRUE(nenhum->frequentes.empty());
}

TEST_F(ListasXbel, NoMaximoOitoPorLista) {
    std::vector<Marca> marcas;
    for (int i = 0; i < 12; ++i) {
        const std::string n = "d" + std::to_string(10 + i) + ".txt";
        std::ofstream(*pasta / n) << "x";
        marcas.push_back(
            {n, "2026-12-" + std::to_string(10 + i) + "T10:00:00Z", app("editor", "editor %u", i + 1), ""});
    }
    escrever(marcas);
    auto l = criar_listas_de_documentos(xbel)->ler("", "/usr/bin/editor");
    ASSERT_TRUE(l);
    ASSERT_EQ(l->recentes.size(), kMaximoDeDocumentos);
    EXPECT_EQ(l->recentes.front().nome, "d21.txt");
    ASSERT_EQ(l->frequentes.size(), kMaximoDeDocumentos);
    EXPECT_EQ(l->frequentes.back().nome, "d14.txt");
}

TEST_F(ListasXbel, ArquivoAusenteEhListaVaziaEArquivoRuimEhErro) {
    auto vazio = criar_listas_de_documentos(xbel)->ler("a.desktop", "/usr/bin/a");
    ASSERT_TRUE(vazio);
    EXPECT_TRUE(vazio->recentes.empty());
    std::ofstream(xbel) << "<xbel version=\"1.0\"><bookmark href=\"file:///x\"></xbel>";
    EXPECT_FALSE(criar_listas_de_documentos(xbel)->ler("a.desktop", "/usr/bin/a"));
}

TEST_F(ListasXbel, ArquivosRecentesDeQualquerAppOsMaisNovosQueExistem) {
    for (const char* n : {"velho.txt", "novo.txt", "meio.txt", "quarto.txt", "Relat\xc3\xb3rio.odt"})
        std::ofstream(*pasta / n) << "x";
    const std::string a = app("a", "a %u", 1), b = app("b", "b %u", 1);
    escrever({
        {"velho.txt", "2026-11-01T10:00:00Z", a, ""},
        {"novo.txt", "2026-12-03T10:00:00.250000Z", b, ""},
        {"apagado.txt", "2026-12-05T10:00:00Z", a, ""},  // no longer on disk
        {"meio.txt", "2026-12-02T10:00:00Z", a, ""},
        {"quarto.txt", "2026-10-01T10:00:00Z", a, ""},
        {"Relat\xc3\xb3rio.odt", "2026-12-01T10:00:00Z", b, ""},
    });
    // Other schemes are not local files.
    std::string texto;
    {
        std::ifstream f(xbel);
        texto.assign(std::istreambuf_iterator<char>(f), {});
    }
    texto.insert(texto.rfind("</xbel>"),
                 "<bookmark href=\"https://exemplo.com/x.txt\" added=\"2026-12-09T10:00:00Z\" "
                 "modified=\"2026-12-09T10:00:00Z\" visited=\"2026-12-09T10:00:00Z\"/>\n");
    std::ofstream(xbel) << texto;

    auto r = ler_arquivos_recentes(4, xbel);
    ASSERT_TRUE(r) << r.erro();
    std::vector<std::string> nomes;
    for (const auto& x : *r) nomes.push_back(x.nome);
    EXPECT_EQ(nomes, (std::vector<std::string>{"novo.txt", "meio.txt", "Relat\xc3\xb3rio.odt", "velho.txt"}));
    EXPECT_EQ(r->front().caminho, *pasta / "novo.txt");
    EXPECT_EQ(r->front().quando, 1796292000250);  // 2026-12-03T10:00:00.250Z
}

TEST_F(ListasXbel, ArquivosRecentesSemListaCorrompidaOuGrandeDemais) {
    auto vazio = ler_arquivos_recentes(12, xbel);
    ASSERT_TRUE(vazio);
    EXPECT_TRUE(vazio->empty());
    const std::vector<std::string> ruins = {
        "<xbel version=\"1.0\"><bookmark href=\"file:///x\"></xbel>",
        std::string("<xbel version=\"1.0\"><bookmark href=\"file:///\xff\xfe\"/>") + std::string(3, '\0'),
    };
    for (const auto& ruim : ruins) {
        std::ofstream(xbel, std::ios::binary | std::ios::trunc) << ruim;
        EXPECT_FALSE(ler_arquivos_recentes(12, xbel));
    }
    // Far larger than any real list: refused before it is read.
    std::ofstream(xbel, std::ios::trunc) << "<xbel version=\"1.0\">";
    fs::resize_file(xbel, kMaximoDaListaDeRecentes + 1);
    const auto grande = ler_arquivos_recentes(12, xbel);
    ASSERT_FALSE(grande);
    EXPECT_NE(grande.erro().find("grande demais"), std::string::npos);
    fs::remove(xbel);
    fs::create_directory(xbel);
    EXPECT_FALSE(ler_arquivos_recentes(12, xbel));
}

}  // namespace
}  // namespace trelvo::plataforma
