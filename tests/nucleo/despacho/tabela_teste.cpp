#include <gtest/gtest.h>

#include <set>
#include <string>

#include "nucleo/despacho/tabela.hpp"

using namespace trelvo;
using namespace trelvo::nucleo;

namespace {

const char* nome_tipo(TipoArgumento t) {
    switch (t) {
// clang-format off
#define T(x) case TipoArgumento::x: return #x;
        T(Texto) T(Booleano) T(BooleanoOpcional) T(TextoOpcional) T(I32) T(I64) T(U8) T(U8Opcional) T(U32) T(U64)
        T(U64Opcional) T(Numero) T(NumeroOpcional) T(ModoEsconder) T(JsonOpcional) T(ObjetoJson) T(RegistroConfig)
        T(RegistroBoasVindas) T(ListaI64) T(ListaTextos) T(ListaPedidos) T(ListaLugares) T(ServicoIa)
        T(WidgetNotificacoesOpcional)
#undef T
        // clang-format on
    }
    return "?";
}

struct Esperado {
    const char* nome;
    const char* argumentos;  // "key:Type key:Type", in declared order
    const char* modo;
    const char* janela;  // "janela": the calling window comes with the call
};

// The command list the front end is built against, written out by hand.
const Esperado kEsperados[] = {
    {"abrir_atalho_do_app", "chave:Texto indice:U64", "async", ""},
    {"abrir_config", "cidade:BooleanoOpcional", "async", ""},
    {"abrir_fixado", "atalho:Texto", "sync", ""},
    {"abrir_local_do_app", "chave:Texto", "async", ""},
    {"abrir_pagina", "url:Texto", "async", ""},
    {"abrir_painel",
     "widget:Texto centro:I32 largura:Numero altura:Numero olhada:BooleanoOpcional menuApp:JsonOpcional", "async", ""},
    {"abrir_recente", "nome:Texto", "async", ""},
    {"abrir_reuniao", "url:Texto", "async", ""},
    {"acao_windows", "qual:Texto", "async", ""},
    {"acoes_windows_disponiveis", "", "async", ""},
    {"agenda_aviso_destino_teste", "argumento:Texto", "sync", "janela"},
    {"agenda_aviso_historico", "limpar:Booleano", "async", ""},
    {"agenda_aviso_teste", "titulo:Texto texto:Texto entrar:Texto", "sync", "janela"},
    {"agir_por_atalho", "ids:ListaI64 fixado:TextoOpcional nova:Booleano", "sync", ""},
    {"ajustar_painel", "altura:Numero largura:NumeroOpcional", "sync", "janela"},
    {"aplicar_ocultar_barra", "oculta:Booleano modo:ModoEsconder ocultaSemTeclaWindows:Booleano", "sync", ""},
    {"app_empacotado", "", "sync", ""},
    {"atalho_do_webview", "n:U8 nova:Booleano", "sync", "janela"},
    {"atalhos_do_app", "chave:Texto renovar:BooleanoOpcional somenteCache:BooleanoOpcional", "async", ""},
    {"ativar_janela", "id:I64", "sync", ""},
    {"atualizacao_disponivel", "", "sync", ""},
    {"barra_windows_presente", "", "async", ""},
    {"bateria", "", "sync", ""},
    {"brilho", "nivel:U8Opcional", "async", ""},
    {"camera", "liberar:BooleanoOpcional", "sync", ""},
    {"cartao_aberto", "", "sync", ""},
    {"conexoes", "", "async", ""},
    {"conexoes_ajustes", "qual:Texto", "sync", ""},
    {"conexoes_definir", "qual:Texto ligar:Booleano", "async", ""},
    {"cores_sistema", "", "sync", ""},
    {"discos", "", "async", ""},
    {"encerrar_tarefa", "id:I64", "sync", ""},
    {"estado_barra", "", "sync", ""},
    {"faixa_coberta", "", "sync", ""},
    {"fechar_janela", "id:I64", "sync", ""},
    {"fechar_olhada", "", "sync", ""},
    {"fechar_painel", "esc:BooleanoOpcional", "sync", "janela"},
    {"fixar_caminho", "caminho:Texto", "sync", ""},
    {"fixar_janela", "id:I64 nome:Texto", "sync", ""},
    {"focar_barra", "", "sync", ""},
    {"focar_janela", "id:I64", "sync", ""},
    {"ia_claude_desligar", "", "async", ""},
    {"ia_claude_ligar", "", "async", ""},
    {"ia_reinicios_semanais", "", "async", ""},
    {"ia_uso", "servico:ServicoIa forcar:Booleano parada:Booleano", "async", ""},
    {"icones_area", "", "sync", ""},
    {"idioma_windows", "", "sync", ""},
    {"instalar_atualizacao", "", "async", "janela"},
    {"largura_flutuante", "largura:I32", "sync", ""},
    {"ler_config", "", "sync", ""},
    {"lixeira", "esvaziar:BooleanoOpcional", "async", ""},
    {"manter_acordado", "ligar:BooleanoOpcional", "sync", ""},
    {"medidas", "historico:Booleano", "async", ""},
    {"medidas_acompanhar", "ligar:Booleano", "sync", "janela"},
    {"menu_iniciar", "", "async", ""},
    {"midia_agora", "", "async", ""},
    {"midia_comando", "acao:Texto", "async", ""},
    {"miniaturas", "lugares:ListaLugares", "sync", "janela"},
    {"mixer", "", "async", ""},
    {"mixer_definir", "pid:U32 nivel:U8Opcional mudo:BooleanoOpcional", "async", ""},
    {"modo_aviao", "ligar:BooleanoOpcional", "async", ""},
    {"mouse_no_painel", "dentro:Booleano", "sync", ""},
    {"notificacoes", "widget:WidgetNotificacoesOpcional pedir:BooleanoOpcional", "async", ""},
    {"nova_janela", "id:I64", "sync", ""},
    {"oauth_conectar", "widget:Texto idioma:TextoOpcional", "async", ""},
    {"oauth_url_login", "widget:Texto", "sync", ""},
    {"painel_abertura", "", "sync", "janela"},
    {"painel_pronto", "", "sync", "janela"},
    {"papel_aplicar", "url:Texto", "async", ""},
    {"papel_miniatura", "url:Texto", "async", ""},
    {"processos", "", "async", ""},
    {"programar_avisos_agenda", "pedidos:ListaPedidos", "sync", "janela"},
    {"recentes", "", "async", ""},
    {"sair", "", "sync", ""},
    {"salvar_boas_vindas", "ajustes:RegistroBoasVindas", "sync", ""},
    {"salvar_config", "config:RegistroConfig", "sync", ""},
    {"salvar_opcoes_widget", "widget:Texto mudancas:ObjetoJson", "sync", ""},
    {"salvar_widgets", "widgets:ListaTextos", "sync", ""},
    {"segredo_apagar", "widget:Texto nome:Texto", "async", ""},
    {"segredo_definir", "widget:Texto nome:Texto valor:Texto", "async", ""},
    {"segredo_existe", "widget:Texto nome:Texto", "async", ""},
    {"shopify_pedidos", "loja:Texto cliente:Texto desde:Texto", "async", ""},
    {"suporte_escrever", "assunto:Texto corpo:Texto", "async", ""},
    {"suporte_preparar", "", "async", ""},
    {"suporte_revelar", "caminho:Texto", "async", ""},
    {"teclado", "", "sync", ""},
    {"tema_windows", "escuro:BooleanoOpcional sistemaEscuro:BooleanoOpcional", "sync", ""},
    {"temperatura", "", "async", ""},
    {"tempo_de_tela", "apagar:BooleanoOpcional", "sync", ""},
    {"vidro_depurar", "", "sync", ""},
    {"vidro_foto", "pngBase64:Texto", "sync", ""},
    {"vidro_quadro", "versao:U64", "sync", ""},
    {"volume", "microfone:BooleanoOpcional", "async", ""},
    {"volume_definir", "microfone:BooleanoOpcional nivel:U8Opcional mudo:BooleanoOpcional", "async", ""},
    {"volume_saida_definir", "id:Texto", "async", ""},
    {"volume_saidas", "", "async", ""},
    {"widget_http",
     "widget:Texto url:TextoOpcional urlSegredo:TextoOpcional validadeSeg:U64 revalidarDesde:U64Opcional "
     "segredo:TextoOpcional corpo:TextoOpcional validar:BooleanoOpcional",
     "async", ""},
    {"widget_log", "widget:Texto nivel:Texto msg:Texto", "sync", ""},
};

}  // namespace

TEST(Tabela, NomesArgumentosEModosSaoOsCombinados) {
    const auto tabela = tabela_de_comandos();
    ASSERT_EQ(tabela.size(), 98u);
    ASSERT_EQ(std::size(kEsperados), 98u);
    for (std::size_t i = 0; i < tabela.size(); ++i) {
        const auto& c = tabela[i];
        const auto& e = kEsperados[i];
        SCOPED_TRACE(e.nome);
        EXPECT_EQ(c.nome, e.nome);
        std::string args;
        for (const auto& a : c.args()) {
            if (!args.empty()) args += ' ';
            args += std::string(a.chave) + ":" + nome_tipo(a.tipo);
        }
        EXPECT_EQ(args, e.argumentos);
        EXPECT_EQ(c.modo == Modo::Sincrono ? "sync" : "async", std::string(e.modo));
        EXPECT_EQ(c.recebe == Recebe::Janela ? "janela" : "", std::string(e.janela));
    }
}

TEST(Tabela, CasamentoDeNomes) {
    struct Caso {
        std::string nome;
        const char* encontrado;  // null: unrecognised
    };
    const Caso casos[] = {
        {"ler_config", "ler_config"},
        {"LER_CONFIG", nullptr},
        {"Ler_config", nullptr},
        {"ler_config ", nullptr},
        {" ler_config", nullptr},
        {"ler", nullptr},
        {"ler_confi", nullptr},
        {"ler_configs", nullptr},
        {"sair", "sair"},
        {"sai", nullptr},
        {"", nullptr},
        {"agenda_aviso_destino_teste", "agenda_aviso_destino_teste"},
        {"agenda_aviso_destino_testes", nullptr},
        {std::string(27, 'a'), nullptr},
        {std::string(300, 'x'), nullptr},
        {std::string("sair\0", 5), nullptr},
        {std::string("sa\0r", 4), nullptr},
        {"comando_que_nao_existe", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto* d = procurar_comando(c.nome);
        if (c.encontrado) {
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->nome, c.encontrado);
        } else {
            EXPECT_EQ(d, nullptr);
        }
    }
    // Every name finds itself, and only itself.
    std::set<std::string_view> vistos;
    for (const auto& c : tabela_de_comandos()) {
        EXPECT_EQ(procurar_comando(c.nome), &c);
        EXPECT_EQ(&tabela_de_comandos()[indice_do_comando(c)], &c);
        EXPECT_TRUE(vistos.insert(c.nome).second) << c.nome;
    }
}
