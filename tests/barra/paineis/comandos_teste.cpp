// The panel commands through the dispatcher: argument reading, the calling
// window as implicit argument, and the replies' forms.
#include <gtest/gtest.h>

#include "barra/paineis/ambiente.hpp"
#include "nucleo/despacho/despacho.hpp"
#include "nucleo/despacho/resposta_gravada.hpp"

namespace trelvo::barra::teste {
namespace {

struct ComandosPaineis : ::testing::Test {
    AmbientePaineis amb;
    nucleo::PoolBloqueante pool{nucleo::PoolBloqueante::Opcoes{1, 8, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d{pool};

    void SetUp() override { instalar_comandos_paineis(d, amb.p); }

    nucleo::teste::RespostaGravada::Item chamar(const std::string& nome, nucleo::Json args, const std::string& rotulo) {
        auto r = std::make_shared<nucleo::teste::RespostaGravada>();
        nucleo::atender_chamada(d,
                                nucleo::ChamadaDespacho{nome, std::move(args), nucleo::JanelaChamadora{rotulo, 9}, r});
        EXPECT_TRUE(r->esperar());
        amb.app->processar_fila();
        return r->unico();
    }
};

TEST_F(ComandosPaineis, nenhum_fica_indisponivel) {
    for (const char* nome : {"cartao_aberto", "painel_abertura", "abrir_painel", "fechar_painel", "fechar_olhada",
                             "mouse_no_painel", "focar_barra", "ajustar_painel", "painel_pronto", "abrir_config"})
        EXPECT_TRUE(d.instalado(nome)) << nome;
}

TEST_F(ComandosPaineis, ciclo_de_um_painel) {
    auto r = chamar("cartao_aberto", nucleo::Json::object(), "main");
    EXPECT_EQ(nucleo::json_compacto(r.valor), R"({"geracao":0,"aberto":false,"esc":false,"widget":null})");

    r = chamar("abrir_painel", nucleo::Json::parse(R"({"widget":"clima","centro":960,"largura":300,"altura":200})"),
               "main");
    ASSERT_EQ(r.tipo, "ok") << r.valor;
    EXPECT_EQ(r.valor, nullptr);

    r = chamar("painel_abertura", nucleo::Json::object(), "painel-1");
    EXPECT_EQ(nucleo::json_compacto(r.valor), R"({"widget":"clima"})");
    r = chamar("painel_abertura", nucleo::Json::object(), "main");
    EXPECT_EQ(r.valor, nullptr);

    r = chamar("ajustar_painel", nucleo::Json::parse(R"({"altura":320.5,"largura":null})"), "painel-1");
    ASSERT_EQ(r.tipo, "ok") << r.valor;
    EXPECT_EQ(r.valor, 321.0);
    r = chamar("ajustar_painel", nucleo::Json::parse(R"({"altura":320})"), "main");
    EXPECT_EQ(r.tipo, "erro");
    EXPECT_EQ(r.valor, "painel ou altura inválida");
    r = chamar("ajustar_painel", nucleo::Json::parse(R"({"altura":320,"largura":"x"})"), "painel-1");
    EXPECT_EQ(r.tipo, "erro") << "a width that is neither a number nor null is the dispatcher's error";

    // The ready report may bring the size its page measured: the window takes it as it shows.
    r = chamar("painel_pronto", nucleo::Json::parse(R"({"altura":250.2,"largura":null})"), "painel-1");
    ASSERT_EQ(r.tipo, "ok") << r.valor;
    EXPECT_EQ(r.valor, nullptr);
    EXPECT_EQ(amb.janela("painel-1")->visivel().valor(), true);
    EXPECT_EQ(amb.janela("painel-1")->tamanho_interno().valor().altura, 251);
    r = chamar("painel_pronto", nucleo::Json::parse(R"({"altura":260,"largura":250})"), "painel-1");
    EXPECT_EQ(r.tipo, "erro");
    EXPECT_EQ(r.valor, "só o menu do widget ajusta a largura");
    r = chamar("painel_pronto", nucleo::Json::object(), "painel-1");
    EXPECT_EQ(r.valor, nullptr);

    r = chamar("mouse_no_painel", nucleo::Json::parse(R"({"dentro":true})"), "painel-1");
    EXPECT_TRUE(amb.p->ponteiro_no_painel());

    r = chamar("fechar_painel", nucleo::Json::parse(R"({"esc":true})"), "painel-1");
    EXPECT_EQ(r.valor, nullptr);
    r = chamar("cartao_aberto", nucleo::Json::object(), "main");
    EXPECT_EQ(nucleo::json_compacto(r.valor), R"({"geracao":1,"aberto":false,"esc":true,"widget":null})");
}

TEST_F(ComandosPaineis, recusas) {
    auto r = chamar("abrir_painel", nucleo::Json::parse(R"({"widget":"a b","centro":1,"largura":300,"altura":200})"),
                    "main");
    EXPECT_EQ(r.valor, "widget inválido");
    r = chamar("abrir_painel", nucleo::Json::parse(R"({"widget":"menu-x","centro":1,"largura":300,"altura":200})"),
               "main");
    EXPECT_EQ(r.valor, "menu do app sem dados");
    r = chamar("abrir_painel", nucleo::Json::parse(R"({"widget":"clima","centro":1.5,"largura":300,"altura":200})"),
               "main");
    EXPECT_EQ(r.tipo, "erro") << "a non-integer centre is an argument error";

    r = chamar("focar_barra", nucleo::Json::object(), "painel-1");
    EXPECT_EQ(r.tipo, "ok");
    (void)amb.janela("main")->fechar();
    amb.app->processar_fila();
    r = chamar("focar_barra", nucleo::Json::object(), "painel-1");
    EXPECT_EQ(r.valor, "barra não encontrada");
}

TEST_F(ComandosPaineis, abrir_config_pela_cidade) {
    auto r = chamar("abrir_config", nucleo::Json::parse(R"({"cidade":true})"), "main");
    ASSERT_EQ(r.tipo, "ok") << r.valor;
    auto j = amb.janela("config");
    ASSERT_TRUE(j);
    EXPECT_EQ(j->opcoes().scripts_iniciais.size(), 1u);
    r = chamar("abrir_config", nucleo::Json::object(), "main");
    EXPECT_EQ(j->operacoes(), (std::vector<std::string>{"focar", "restaurar", "focar"}));
}

}  // namespace
}  // namespace trelvo::barra::teste
