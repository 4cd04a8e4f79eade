#pragma once
// What every command answers, one line per command in the table's order. The
// page's reply types are generated from these lines (gerar_contrato), so a
// reply is declared once, here. A reply that is a record names it; the
// record's fields are declared by the page folder that reads it. A reply that
// is one of a few fixed words lists them, and the page gets their union.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "nucleo/despacho/motivos.hpp"
#include "nucleo/despacho/tabela.hpp"

namespace trelvo::nucleo {

enum class FormaResposta : std::uint8_t {
    Nada,  // null once done
    Booleano,
    Numero,
    Texto,
    Bytes,     // a binary frame instead of JSON
    Registro,  // the record named
    Lista,     // an array of the record named
    Recusa,    // always refused with an error text
    Palavra,   // one of the words listed
};

struct DeclaracaoResposta {
    std::string_view comando;
    FormaResposta forma;
    bool ou_nulo = false;                          // null may also come
    std::string_view registro{};                   // for Registro and Lista
    std::string_view nota{};                       // what the page should know of the reply
    std::span<const std::string_view> palavras{};  // for Palavra
};

namespace linhas_das_respostas {

using F = FormaResposta;
inline constexpr bool N = true;  // null may also come

// clang-format off
inline constexpr DeclaracaoResposta kRespostas[] = {
    {"abrir_atalho_do_app", F::Nada},
    {"abrir_config", F::Nada},
    {"abrir_aplicativo", F::Palavra, N, {},
     "Null once the application started; otherwise why not (app-desconhecido: not one aplicativos_instalados "
     "lists now).", kMotivosDoAplicativo},
    {"abrir_fixado", F::Palavra, N, {}, "Null once the pin started; otherwise why not.", kMotivosDoFixado},
    {"abrir_local_do_app", F::Nada},
    {"abrir_pagina", F::Nada},
    {"abrir_painel", F::Nada},
    {"abrir_recente", F::Nada},
    {"abrir_reuniao", F::Nada},
    {"acao_windows", F::Nada},
    {"acoes_windows_disponiveis", F::Registro, false, "AcoesDisponiveis",
     "Whether this session has a way to serve each quick action, by its word."},
    {"agenda_aviso_destino_teste", F::Booleano},
    {"agenda_aviso_historico", F::Nada},
    {"agenda_aviso_teste", F::Nada},
    {"agir_por_atalho", F::Registro, false, "ResultadoAtalho"},
    {"ajustar_painel", F::Numero, false, {}, "The height the panel took, in logical pixels."},
    {"aplicar_ocultar_barra", F::Nada},
    {"aplicativos_instalados", F::Lista, false, "AppDoMenu",
     "The installed applications the bar's own Start menu offers, by name; empty where none are known."},
    {"app_empacotado", F::Booleano},
    {"atalho_do_webview", F::Nada},
    {"atalhos_do_app", F::Registro, false, "ListaAtalhos"},
    {"ativar_janela", F::Nada},
    {"atualizacao_disponivel", F::Texto, N, {}, "The version of an update ready to install, or none."},
    {"barra_windows_presente", F::Booleano},
    {"bateria", F::Registro, N, "Bateria", "Null: no battery, or its state can't be told."},
    {"brilho", F::Numero, N, {}, "Percent; null when the screen has no brightness control."},
    {"camera", F::Booleano, N, {}, "The camera consent; null when it cannot be read."},
    {"cartao_aberto", F::Registro, false, "CartaoAberto"},
    {"conexoes", F::Registro, false, "Conexoes"},
    {"conexoes_ajustes", F::Nada},
    {"conexoes_definir", F::Registro, false, "Conexoes"},
    {"cores_sistema", F::Registro, false, "CoresSistema"},
    {"discos", F::Lista, false, "Disco"},
    {"encerrar_tarefa", F::Nada},
    {"estado_barra", F::Registro, false, "EstadoBarra"},
    {"faixa_coberta", F::Booleano},
    {"fechar_janela", F::Nada},
    {"fechar_olhada", F::Nada},
    {"fechar_painel", F::Nada},
    {"fixar_caminho", F::Nada},
    {"fixar_janela", F::Registro, false, "FixadoSolto",
     "The pin written for the window, as the page keeps it among its loose pins."},
    {"focar_barra", F::Nada},
    {"focar_janela", F::Nada},
    {"ia_claude_desligar", F::Nada},
    {"ia_claude_ligar", F::Nada},
    {"ia_reinicios_semanais", F::Registro, false, "ReiniciosSemanais"},
    {"ia_uso", F::Registro, false, "UsoIa"},
    {"icones_area", F::Booleano, N, {}, "Whether the desktop icons are shown; null when that cannot be told."},
    {"idioma_windows", F::Registro, false, "IdiomaWindows"},
    {"instalar_atualizacao", F::Nada},
    {"largura_flutuante", F::Nada},
    {"ler_config", F::Registro, false, "Configuracao"},
    {"limites_da_sessao", F::Registro, false, "LimitesDaSessao"},
    {"lixeira", F::Registro, N, "ConteudoLixeira", "Null when reading the Trash failed."},
    {"manter_acordado", F::Booleano, false, {}, "The keep-awake flag after the call."},
    {"medidas", F::Registro, false, "Medidas"},
    {"medidas_acompanhar", F::Nada},
    {"menu_iniciar", F::Booleano, N, {},
     "True (or null) when the system's launcher opened; false: the bar's own menu opens instead."},
    {"midia_agora", F::Registro, N, "MidiaAgora"},
    {"midia_comando", F::Nada},
    {"miniaturas", F::Nada},
    {"mixer", F::Lista, false, "SessaoDeSom"},
    {"mixer_definir", F::Lista, false, "SessaoDeSom"},
    {"modo_aviao", F::Booleano, N},
    {"mouse_no_painel", F::Nada},
    {"notificacoes", F::Registro, false, "EstadoNotificacoes"},
    {"nova_janela", F::Nada},
    {"oauth_conectar", F::Texto, N},
    {"oauth_url_login", F::Recusa},
    {"painel_abertura", F::Registro, N, "AberturaPainel", "None while no subject waits for the calling window."},
    {"painel_pronto", F::Nada},
    {"papel_aplicar", F::Nada},
    {"papel_miniatura", F::Texto},
    {"processos", F::Registro, false, "Processos"},
    {"programar_avisos_agenda", F::Nada},
    {"recentes", F::Lista, false, "ItemRecente", "Newest first, at most 12."},
    {"rascunho_opcoes_widget", F::Nada},
    {"sair", F::Nada},
    {"salvar_boas_vindas", F::Nada},
    {"salvar_config", F::Nada},
    {"salvar_opcoes_widget", F::Nada},
    {"salvar_widgets", F::Nada},
    {"segredo_apagar", F::Nada},
    {"segredo_definir", F::Nada},
    {"segredo_existe", F::Booleano},
    {"shopify_pedidos", F::Lista, false, "PedidoShopify"},
    {"suporte_escrever", F::Nada},
    {"suporte_preparar", F::Texto, false, {}, "The folder of the prepared support report."},
    {"suporte_revelar", F::Nada},
    {"teclado", F::Texto, false, {}, "Locale name of the current keyboard layout (pt-BR), or \"\"."},
    {"tema_windows", F::Registro, false, "EstadoTema"},
    {"temperatura", F::Numero, N, {}, "Degrees Celsius of the hottest sensor; null when the computer reports none."},
    {"tempo_de_tela", F::Registro, false, "TempoDeTela"},
    {"vidro_depurar", F::Booleano},
    {"vidro_foto", F::Recusa},
    {"vidro_quadro", F::Bytes, false, {}, "Empty when nothing changed; else the frame (see lerQuadro)."},
    {"volume", F::Registro, false, "EstadoDoVolume"},
    {"volume_definir", F::Registro, false, "EstadoDoVolume"},
    {"volume_saida_definir", F::Lista, false, "SaidaDeSom"},
    {"volume_saidas", F::Lista, false, "SaidaDeSom"},
    {"widget_http", F::Registro, false, "RespostaWidgetHttp"},
    {"widget_log", F::Nada},
};
// clang-format on

}  // namespace linhas_das_respostas

using linhas_das_respostas::kRespostas;

// The first command of `comandos` whose reply is missing, out of the table's
// order or malformed (a record without its name, a name on a plain value,
// words without a word reply's list or on another reply), or the first reply
// that names no command; empty when every command has exactly
// its one reply.
constexpr std::string_view divergencia_das_respostas(std::span<const DeclaracaoComando> comandos,
                                                     std::span<const DeclaracaoResposta> respostas) {
    for (std::size_t i = 0; i < comandos.size(); ++i) {
        if (i >= respostas.size() || respostas[i].comando != comandos[i].nome) return comandos[i].nome;
        const auto& r = respostas[i];
        const bool nomeia = r.forma == FormaResposta::Registro || r.forma == FormaResposta::Lista;
        if (nomeia == r.registro.empty()) return r.comando;
        if ((r.forma == FormaResposta::Palavra) == r.palavras.empty()) return r.comando;
    }
    if (respostas.size() > comandos.size()) return respostas[comandos.size()].comando;
    return {};
}

static_assert(divergencia_das_respostas(kComandos, kRespostas).empty(),
              "every command declares its reply in respostas.hpp, in the table's order");

// The reply declared for a command of the table.
inline const DeclaracaoResposta& resposta_do_comando(const DeclaracaoComando& c) {
    return kRespostas[indice_do_comando(c)];
}

}  // namespace trelvo::nucleo
