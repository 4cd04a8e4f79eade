// The layer rule over the real tree, and over a small tree made here to show
// that a wrong include is caught.
#include "ferramentas/camadas.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "ferramentas/pasta_temporaria.hpp"

namespace fs = std::filesystem;

namespace {

void escrever(const fs::path& p, const std::string& texto) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << texto;
}

}  // namespace

TEST(Camadas, AArvoreRespeitaAsCamadas) {
    const auto v = teste::verificar_camadas(TRELVO_RAIZ);
    EXPECT_TRUE(v.empty()) << teste::descrever(v);
}

TEST(Camadas, IncludesErradosSaoApontados) {
    struct Caso {
        const char* arquivo;
        const char* include;
        bool aceito;
    };
    const Caso casos[] = {
        // Down the layers, or within the folder.
        {"src/barra/a.cpp", "\"nucleo/log.hpp\"", true},
        {"src/aplicacao/a.cpp", "\"casca/casca.hpp\"", true},
        {"src/aplicacao/a.cpp", "\"plataforma/processos.hpp\"", true},
        {"src/ia/a.cpp", "\"servicos/enderecos.hpp\"", true},
        {"src/app/a.cpp", "\"barra/paineis/paineis.hpp\"", true},
        {"guardiao/main.cpp", "\"app/modos_guardiao.hpp\"", true},
        {"linha/main.cpp", "\"linha.hpp\"", true},
        {"src/nucleo/despacho/a.cpp", "\"nucleo/log.hpp\"", true},
        // Up the layers.
        {"src/nucleo/a.hpp", "\"aplicacao/configurar.hpp\"", false},
        {"src/nucleo/despacho/a.cpp", "\"plataforma/processos.hpp\"", false},
        {"src/plataforma/a.hpp", "\"barra/estado.hpp\"", false},
        {"src/aplicacao/a.cpp", "\"barra/paineis/paineis.hpp\"", false},
        {"src/servicos/a.cpp", "\"ia/leituras.hpp\"", false},
        {"src/barra/a.cpp", "\"app/montagem.hpp\"", false},
        // Beside, at the same layer.
        {"src/plataforma/x11/a.cpp", "\"casca/casca.hpp\"", false},
        {"src/casca/a.cpp", "\"plataforma/processos.hpp\"", false},
        {"linha/a.cpp", "\"guardiao/x.hpp\"", false},
        // A folder without a layer, or a test header in the program.
        {"src/novo/a.cpp", "\"nucleo/log.hpp\"", false},
        {"src/barra/a.cpp", "\"ferramentas/apoio.hpp\"", false},
        // Window-system headers.
        {"src/plataforma/x11/a.cpp", "<X11/Xlib.h>", true},
        {"src/plataforma/gio/a.cpp", "<gio/gio.h>", true},
        {"src/casca/a.cpp", "<gtk/gtk.h>", true},
        {"src/casca/a.cpp", "<webkit2/webkit2.h>", true},
        {"src/plataforma/a.hpp", "<X11/Xlib.h>", false},
        {"src/plataforma/falsos/a.hpp", "<glib.h>", false},
        {"src/barra/a.cpp", "<gdk/gdkx.h>", false},
        {"guardiao/main.cpp", "<gio/gio.h>", false},
        {"src/nucleo/a.cpp", "<nlohmann/json.hpp>", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.arquivo) + " -> " + c.include);
        PastaTemporaria raiz;
        escrever(*raiz / c.arquivo, std::string("// fixture\n#include ") + c.include + "\n");
        const auto v = teste::verificar_camadas(*raiz);
        if (c.aceito) {
            EXPECT_TRUE(v.empty()) << teste::descrever(v);
        } else {
            ASSERT_EQ(v.size(), 1u) << teste::descrever(v);
            EXPECT_EQ(v[0].arquivo, c.arquivo);
        }
    }
}

// The layout table of CONTRIBUTING.md names the folders that exist, and
// every folder of the tree is in it.
TEST(Camadas, OGuiaListaAsPastasDaArvore) {
    const fs::path raiz = TRELVO_RAIZ;
    std::ifstream in(raiz / "CONTRIBUTING.md");
    ASSERT_TRUE(in) << "CONTRIBUTING.md não abre";
    std::set<std::string> no_leia_me;
    static const std::regex kLinha(R"(^\| `([^`]+)`)");
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (!std::regex_search(l, m, kLinha)) continue;
        std::string p = m[1];
        if (p.ends_with("/")) p.pop_back();
        no_leia_me.insert(p);
    }
    std::set<std::string> na_arvore;
    for (const auto& e : fs::directory_iterator(raiz / "src"))
        if (e.is_directory()) na_arvore.insert("src/" + e.path().filename().string());
    for (const char* p : {"linha", "guardiao", "web", "tests"}) na_arvore.insert(p);
    for (const auto& p : no_leia_me)
        EXPECT_TRUE(fs::is_directory(raiz / p)) << p << " está no CONTRIBUTING.md e não existe";
    for (const auto& p : na_arvore) EXPECT_TRUE(no_leia_me.count(p)) << p << " existe e falta no CONTRIBUTING.md";
    for (const auto& c : teste::kCamadas) {
        if (fs::is_directory(raiz / c.pasta)) {
            EXPECT_TRUE(no_leia_me.count(std::string(c.pasta))) << c.pasta;
        }
    }
}
