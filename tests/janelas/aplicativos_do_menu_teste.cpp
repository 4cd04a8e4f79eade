// The Start menu's own list of installed applications: what the page gets and
// what a choice starts, over the fake catalogue and launcher.
#include "janelas/aplicativos_do_menu.hpp"

#include <gtest/gtest.h>

#include "plataforma/falsos/janelas_falsas.hpp"
#include "plataforma/falsos/lancador_falso.hpp"

namespace trelvo::janelas {
namespace {

using plataforma::AlvoDeLancamento;
using plataforma::Lancamento;
using M = nucleo::MotivoDeNaoAbrir;

std::unique_ptr<plataforma::CatalogoDeAplicativos> catalogo() {
    auto c = std::make_unique<plataforma::CatalogoFalso>();
    c->aplicativos["editor.desktop"] = {"editor.desktop", "Editor", "/usr/bin/editor", "/apps/editor.desktop", ""};
    c->aplicativos["sem-arquivo.desktop"] = {"sem-arquivo.desktop", "Solto", "", "", ""};
    return c;
}

struct Menu {
    std::shared_ptr<plataforma::LancadorFalso> lancador = std::make_shared<plataforma::LancadorFalso>();
    AplicativosDoMenu menu{catalogo, lancador};
};

TEST(AplicativosDoMenu, ListaOsInstaladosEAbreSoUmDelesPeloProprioArquivo) {
    Menu m;
    EXPECT_EQ(m.menu.listar(),
              (std::vector<AppDoMenu>{{"editor.desktop", "Editor"}, {"sem-arquivo.desktop", "Solto"}}));
    EXPECT_EQ(m.menu.abrir("editor.desktop"), std::nullopt);
    // What the page sends is only a name to look up: a path, a command line or an entry with no file runs nothing.
    for (const char* id : {"/usr/bin/xterm", "xterm -e rm", "/apps/editor.desktop", "sem-arquivo.desktop", ""})
        EXPECT_EQ(m.menu.abrir(id), M::app_desconhecido) << id;
    EXPECT_EQ(m.lancador->pedidos,
              (std::vector<AlvoDeLancamento>{{AlvoDeLancamento::Tipo::atalho, "/apps/editor.desktop"}}));
}

TEST(AplicativosDoMenu, UmLancamentoRecusadoDizPorQue) {
    const std::vector<std::pair<Lancamento, M>> casos = {
        {{true, plataforma::kLancamentoFalhou}, M::falhou},
        {{false, plataforma::kProgramaAusente}, M::app_desconhecido},
        {{false, 0}, M::app_desconhecido},
    };
    for (const auto& [lancamento, motivo] : casos) {
        Menu m;
        m.lancador->roteiro["/apps/editor.desktop"] = lancamento;
        EXPECT_EQ(m.menu.abrir("editor.desktop"), motivo) << lancamento.valor;
    }
}

TEST(AplicativosDoMenu, SemCatalogoOuSemLancadorNadaComeca) {
    AplicativosDoMenu sem_catalogo([] { return nullptr; }, std::make_shared<plataforma::LancadorFalso>());
    EXPECT_TRUE(sem_catalogo.listar().empty());
    EXPECT_EQ(sem_catalogo.abrir("editor.desktop"), M::app_desconhecido);
    AplicativosDoMenu sem_lancador(catalogo, nullptr);
    EXPECT_EQ(sem_lancador.listar().size(), 2u);
    EXPECT_EQ(sem_lancador.abrir("editor.desktop"), M::falhou);
}

}  // namespace
}  // namespace trelvo::janelas
