#pragma once
// The complete list of IPC commands: name, arguments in order, whether the
// calling window comes with the call, sync or async, and the subsystem that
// owns it. It is the one declaration of the contract with the page: handlers
// read their arguments through it (despacho.hpp) and the page's typed bridge
// is generated from it (gerar_contrato, web/src/ponte/contrato.ts).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "nucleo/despacho/argumentos.hpp"

namespace trelvo::nucleo {

enum class Modo : std::uint8_t { Sincrono, Assincrono };

// Who answers a command.
enum class Dono : std::uint8_t {
    Despacho,    // inside the dispatcher
    Config,      // configuration commands
    Idioma,      // system language
    Log,         // program log
    Barra,       // bar docking, panels and look
    Janelas,     // windows, pinned apps and shortcuts
    Sistema,     // system widgets
    Servicos,    // online services, accounts and reminders
    Ia,          // AI usage meters
    Manutencao,  // updates and diagnostics
};

// Whether the command also receives the window whose page made the call; a
// call from a webview without a window of its own is then refused.
enum class Recebe : std::uint8_t { Nada, Janela };

inline constexpr std::size_t kMaxArgumentos = 8;
inline constexpr std::size_t kTotalComandos = 102;
inline constexpr std::size_t kNomeMinimo = 4;
inline constexpr std::size_t kNomeMaximo = 26;

struct DeclaracaoComando {
    std::string_view nome;
    std::uint8_t n_argumentos;
    DeclaracaoArgumento argumentos[kMaxArgumentos];
    Recebe recebe;
    Modo modo;
    Dono dono;

    constexpr std::span<const DeclaracaoArgumento> args() const { return {argumentos, n_argumentos}; }
};

namespace linhas_da_tabela {

using T = TipoArgumento;

// All commands, in alphabetical order.
inline constexpr DeclaracaoComando kComandos[] = {
    {"abrir_atalho_do_app",
     2,
     {{"chave", T::Texto}, {"indice", T::U64}},
     Recebe::Nada,
     Modo::Assincrono,
     Dono::Janelas},
    {"abrir_config", 1, {{"cidade", T::BooleanoOpcional}}, Recebe::Nada, Modo::Assincrono, Dono::Barra},
    {"abrir_aplicativo", 1, {{"id", T::Texto}}, Recebe::Nada, Modo::Assincrono, Dono::Janelas},
    {"abrir_fixado", 1, {{"atalho", T::Texto}}, Recebe::Nada, Modo::Sincrono, Dono::Janelas},
    {"abrir_local_do_app", 1, {{"chave", T::Texto}}, Recebe::Nada, Modo::Assincrono, Dono::Janelas},
    {"abrir_pagina", 1, {{"url", T::Texto}}, Recebe::Nada, Modo::Assincrono, Dono::Servicos},
    {"abrir_painel",
     6,
     {{"widget", T::Texto},
      {"centro", T::I32},
      {"largura", T::Numero},
      {"altura", T::Numero},
      {"olhada", T::BooleanoOpcional},
      {"menuApp", T::JsonOpcional}},
     Recebe::Nada,
     Modo::Assincrono,
     Dono::Barra},
    {"abrir_recente", 1, {{"nome", T::Texto}}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"abrir_reuniao", 1, {{"url", T::Texto}}, Recebe::Nada, Modo::Assincrono, Dono::Servicos},
    {"acao_windows", 1, {{"qual", T::Texto}}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"acoes_windows_disponiveis", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"agenda_aviso_destino_teste", 1, {{"argumento", T::Texto}}, Recebe::Janela, Modo::Sincrono, Dono::Despacho},
    {"agenda_aviso_historico", 1, {{"limpar", T::Booleano}}, Recebe::Nada, Modo::Assincrono, Dono::Servicos},
    {"agenda_aviso_teste",
     3,
     {{"titulo", T::Texto}, {"texto", T::Texto}, {"entrar", T::Texto}},
     Recebe::Janela,
     Modo::Sincrono,
     Dono::Servicos},
    {"agir_por_atalho",
     3,
     {{"ids", T::ListaI64}, {"fixado", T::TextoOpcional}, {"nova", T::Booleano}},
     Recebe::Nada,
     Modo::Sincrono,
     Dono::Despacho},
    {"ajustar_painel",
     2,
     {{"altura", T::Numero}, {"largura", T::NumeroOpcional}},
     Recebe::Janela,
     Modo::Sincrono,
     Dono::Barra},
    {"aplicar_ocultar_barra",
     3,
     {{"oculta", T::Booleano}, {"modo", T::ModoEsconder}, {"ocultaSemTeclaWindows", T::Booleano}},
     Recebe::Nada,
     Modo::Sincrono,
     Dono::Despacho},
    {"aplicativos_instalados", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Janelas},
    {"app_empacotado", 0, {}, Recebe::Nada, Modo::Sincrono, Dono::Sistema},
    {"atalho_do_webview", 2, {{"n", T::U8}, {"nova", T::Booleano}}, Recebe::Janela, Modo::Sincrono, Dono::Janelas},
    {"atalhos_do_app",
     3,
     {{"chave", T::Texto}, {"renovar", T::BooleanoOpcional}, {"somenteCache", T::BooleanoOpcional}},
     Recebe::Nada,
     Modo::Assincrono,
     Dono::Janelas},
    {"ativar_janela", 1, {{"id", T::I64}}, Recebe::Nada, Modo::Sincrono, Dono::Janelas},
    {"atualizacao_disponivel", 0, {}, Recebe::Nada, Modo::Sincrono, Dono::Manutencao},
    {"barra_windows_presente", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Config},
    {"bateria", 0, {}, Recebe::Nada, Modo::Sincrono, Dono::Sistema},
    {"brilho", 1, {{"nivel", T::U8Opcional}}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"camera", 1, {{"liberar", T::BooleanoOpcional}}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"cartao_aberto", 0, {}, Recebe::Nada, Modo::Sincrono, Dono::Barra},
    {"conexoes", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"conexoes_ajustes", 1, {{"qual", T::Texto}}, Recebe::Nada, Modo::Sincrono, Dono::Sistema},
    {"conexoes_definir",
     2,
     {{"qual", T::Texto}, {"ligar", T::Booleano}},
     Recebe::Nada,
     Modo::Assincrono,
     Dono::Sistema},
    {"cores_sistema", 0, {}, Recebe::Nada, Modo::Sincrono, Dono::Barra},
    {"discos", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"encerrar_tarefa", 1, {{"id", T::I64}}, Recebe::Nada, Modo::Sincrono, Dono::Janelas},
    {"estado_barra", 0, {}, Recebe::Nada, Modo::Sincrono, Dono::Janelas},
    {"faixa_coberta", 0, {}, Recebe::Nada, Modo::Sincrono, Dono::Barra},
    {"fechar_janela", 1, {{"id", T::I64}}, Recebe::Nada, Modo::Sincrono, Dono::Janelas},
    {"fechar_olhada", 0, {}, Recebe::Nada, Modo::Sincrono, Dono::Barra},
    {"fechar_painel", 1, {{"esc", T::BooleanoOpcional}}, Recebe::Janela, Modo::Sincrono, Dono::Barra},
    {"fixar_caminho", 1, {{"caminho", T::Texto}}, Recebe::Nada, Modo::Sincrono, Dono::Janelas},
    {"fixar_janela", 2, {{"id", T::I64}, {"nome", T::Texto}}, Recebe::Nada, Modo::Sincrono, Dono::Janelas},
    {"focar_barra", 0, {}, Recebe::Nada, Modo::Sincrono, Dono::Barra},
    {"focar_janela", 1, {{"id", T::I64}}, Recebe::Nada, Modo::Sincrono, Dono::Janelas},
    {"ia_claude_desligar", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Ia},
    {"ia_claude_ligar", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Ia},
    {"ia_reinicios_semanais", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Ia},
    {"ia_uso",
     3,
     {{"servico", T::ServicoIa}, {"forcar", T::Booleano}, {"parada", T::Booleano}},
     Recebe::Nada,
     Modo::Assincrono,
     Dono::Ia},
    {"icones_area", 0, {}, Recebe::Nada, Modo::Sincrono, Dono::Sistema},
    {"idioma_windows", 0, {}, Recebe::Nada, Modo::Sincrono, Dono::Idioma},
    {"instalar_atualizacao", 0, {}, Recebe::Janela, Modo::Assincrono, Dono::Manutencao},
    {"largura_flutuante", 1, {{"largura", T::I32}}, Recebe::Nada, Modo::Sincrono, Dono::Barra},
    {"ler_config", 0, {}, Recebe::Nada, Modo::Sincrono, Dono::Config},
    {"limites_da_sessao", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Config},
    {"lixeira", 1, {{"esvaziar", T::BooleanoOpcional}}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"manter_acordado", 1, {{"ligar", T::BooleanoOpcional}}, Recebe::Nada, Modo::Sincrono, Dono::Sistema},
    {"medidas", 1, {{"historico", T::Booleano}}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"medidas_acompanhar", 1, {{"ligar", T::Booleano}}, Recebe::Janela, Modo::Sincrono, Dono::Sistema},
    {"menu_iniciar", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"midia_agora", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"midia_comando", 1, {{"acao", T::Texto}}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"miniaturas", 1, {{"lugares", T::ListaLugares}}, Recebe::Janela, Modo::Sincrono, Dono::Janelas},
    {"mixer", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"mixer_definir",
     3,
     {{"pid", T::U32}, {"nivel", T::U8Opcional}, {"mudo", T::BooleanoOpcional}},
     Recebe::Nada,
     Modo::Assincrono,
     Dono::Sistema},
    {"modo_aviao", 1, {{"ligar", T::BooleanoOpcional}}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"mouse_no_painel", 1, {{"dentro", T::Booleano}}, Recebe::Nada, Modo::Sincrono, Dono::Barra},
    {"notificacoes",
     2,
     {{"widget", T::WidgetNotificacoesOpcional}, {"pedir", T::BooleanoOpcional}},
     Recebe::Nada,
     Modo::Assincrono,
     Dono::Sistema},
    {"nova_janela", 1, {{"id", T::I64}}, Recebe::Nada, Modo::Sincrono, Dono::Despacho},
    {"oauth_conectar",
     2,
     {{"widget", T::Texto}, {"idioma", T::TextoOpcional}},
     Recebe::Nada,
     Modo::Assincrono,
     Dono::Servicos},
    {"oauth_url_login", 1, {{"widget", T::Texto}}, Recebe::Nada, Modo::Sincrono, Dono::Servicos},
    {"painel_abertura", 0, {}, Recebe::Janela, Modo::Sincrono, Dono::Barra},
    {"painel_pronto",
     2,
     {{"altura", T::NumeroOpcional}, {"largura", T::NumeroOpcional}},
     Recebe::Janela,
     Modo::Sincrono,
     Dono::Barra},
    {"papel_aplicar", 1, {{"url", T::Texto}}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"papel_miniatura", 1, {{"url", T::Texto}}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"processos", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"programar_avisos_agenda", 1, {{"pedidos", T::ListaPedidos}}, Recebe::Janela, Modo::Sincrono, Dono::Despacho},
    {"recentes", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"rascunho_opcoes_widget",
     2,
     {{"widget", T::Texto}, {"mudancas", T::ObjetoJson}},
     Recebe::Janela,
     Modo::Sincrono,
     Dono::Config},
    {"sair", 0, {}, Recebe::Nada, Modo::Sincrono, Dono::Despacho},
    {"salvar_boas_vindas", 1, {{"ajustes", T::RegistroBoasVindas}}, Recebe::Nada, Modo::Sincrono, Dono::Config},
    {"salvar_config", 1, {{"config", T::RegistroConfig}}, Recebe::Nada, Modo::Sincrono, Dono::Config},
    {"salvar_opcoes_widget",
     2,
     {{"widget", T::Texto}, {"mudancas", T::ObjetoJson}},
     Recebe::Nada,
     Modo::Sincrono,
     Dono::Config},
    {"salvar_widgets", 1, {{"widgets", T::ListaTextos}}, Recebe::Nada, Modo::Sincrono, Dono::Config},
    {"segredo_apagar", 2, {{"widget", T::Texto}, {"nome", T::Texto}}, Recebe::Nada, Modo::Assincrono, Dono::Servicos},
    {"segredo_definir",
     3,
     {{"widget", T::Texto}, {"nome", T::Texto}, {"valor", T::Texto}},
     Recebe::Nada,
     Modo::Assincrono,
     Dono::Servicos},
    {"segredo_existe", 2, {{"widget", T::Texto}, {"nome", T::Texto}}, Recebe::Nada, Modo::Assincrono, Dono::Servicos},
    {"shopify_pedidos",
     3,
     {{"loja", T::Texto}, {"cliente", T::Texto}, {"desde", T::Texto}},
     Recebe::Nada,
     Modo::Assincrono,
     Dono::Servicos},
    {"suporte_escrever",
     2,
     {{"assunto", T::Texto}, {"corpo", T::Texto}},
     Recebe::Nada,
     Modo::Assincrono,
     Dono::Manutencao},
    {"suporte_preparar", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Manutencao},
    {"suporte_revelar", 1, {{"caminho", T::Texto}}, Recebe::Nada, Modo::Assincrono, Dono::Manutencao},
    {"teclado", 0, {}, Recebe::Nada, Modo::Sincrono, Dono::Sistema},
    {"tema_windows",
     2,
     {{"escuro", T::BooleanoOpcional}, {"sistemaEscuro", T::BooleanoOpcional}},
     Recebe::Nada,
     Modo::Assincrono,
     Dono::Barra},
    {"temperatura", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"tempo_de_tela", 1, {{"apagar", T::BooleanoOpcional}}, Recebe::Nada, Modo::Sincrono, Dono::Sistema},
    {"vidro_depurar", 0, {}, Recebe::Nada, Modo::Sincrono, Dono::Barra},
    {"vidro_foto", 1, {{"pngBase64", T::Texto}}, Recebe::Nada, Modo::Sincrono, Dono::Barra},
    {"vidro_quadro", 1, {{"versao", T::U64}}, Recebe::Nada, Modo::Sincrono, Dono::Barra},
    {"volume", 1, {{"microfone", T::BooleanoOpcional}}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"volume_definir",
     3,
     {{"microfone", T::BooleanoOpcional}, {"nivel", T::U8Opcional}, {"mudo", T::BooleanoOpcional}},
     Recebe::Nada,
     Modo::Assincrono,
     Dono::Sistema},
    {"volume_saida_definir", 1, {{"id", T::Texto}}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"volume_saidas", 0, {}, Recebe::Nada, Modo::Assincrono, Dono::Sistema},
    {"widget_http",
     8,
     {{"widget", T::Texto},
      {"url", T::TextoOpcional},
      {"urlSegredo", T::TextoOpcional},
      {"validadeSeg", T::U64},
      {"revalidarDesde", T::U64Opcional},
      {"segredo", T::TextoOpcional},
      {"corpo", T::TextoOpcional},
      {"validar", T::BooleanoOpcional}},
     Recebe::Nada,
     Modo::Assincrono,
     Dono::Servicos},
    {"widget_log",
     3,
     {{"widget", T::Texto}, {"nivel", T::Texto}, {"msg", T::Texto}},
     Recebe::Nada,
     Modo::Sincrono,
     Dono::Log},
};

}  // namespace linhas_da_tabela

using linhas_da_tabela::kComandos;

static_assert(std::size(kComandos) == kTotalComandos);

std::span<const DeclaracaoComando> tabela_de_comandos();

// Exact, case-sensitive match without trimming; null for an unknown name.
// Allocates nothing.
const DeclaracaoComando* procurar_comando(std::string_view nome);

// Position of a command in tabela_de_comandos().
std::size_t indice_do_comando(const DeclaracaoComando& c);

std::string_view nome_do_dono(Dono d);

// A name known at compile time, taken as a template argument:
// instalar<"ler_config">, c.arg<"widget">(), evento<"config">().
template <std::size_t N>
struct NomeFixo {
    char texto[N]{};
    consteval NomeFixo(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) texto[i] = s[i];
    }
    constexpr std::string_view vista() const { return {texto, N - 1}; }
};

namespace detalhe {
// Never defined and not constexpr: a lookup that reaches one of these stops
// the build, and the compiler's message names it.
void comando_fora_da_tabela();
void argumento_nao_declarado_para_este_comando();
}  // namespace detalhe

// Position of a declared command; an undeclared name fails the build.
consteval std::size_t indice_declarado(std::string_view nome) {
    for (std::size_t i = 0; i < kTotalComandos; ++i)
        if (kComandos[i].nome == nome) return i;
    detalhe::comando_fora_da_tabela();
    return kTotalComandos;
}

// Position of a key among a command's arguments; an undeclared key fails the
// build.
consteval std::size_t indice_do_argumento(std::size_t comando, std::string_view chave) {
    const auto& c = kComandos[comando];
    for (std::size_t i = 0; i < c.n_argumentos; ++i)
        if (c.argumentos[i].chave == chave) return i;
    detalhe::argumento_nao_declarado_para_este_comando();
    return kMaxArgumentos;
}

}  // namespace trelvo::nucleo
