#include "nucleo/despacho/tabela.hpp"

#include <algorithm>
#include <array>

namespace trelvo {

namespace {

using T = TipoArgumento;

constexpr DeclaracaoComando kComandos[] = {
    {"abrir_atalho_do_app", 2, {{"chave", T::Texto}, {"indice", T::U64}}, 0, Modo::Assincrono, Dono::Janelas},
    {"abrir_config", 1, {{"cidade", T::BooleanoOpcional}}, 0, Modo::Assincrono, Dono::Barra},
    {"abrir_fixado", 1, {{"atalho", T::Texto}}, 0, Modo::Sincrono, Dono::Janelas},
    {"abrir_local_do_app", 1, {{"chave", T::Texto}}, 0, Modo::Assincrono, Dono::Janelas},
    {"abrir_pagina", 1, {{"url", T::Texto}}, 0, Modo::Sincrono, Dono::Servicos},
    {"abrir_painel", 6, {{"widget", T::Texto}, {"centro", T::I32}, {"largura", T::Numero}, {"altura", T::Numero}, {"olhada", T::BooleanoOpcional}, {"menuApp", T::JsonOpcional}}, 0, Modo::Assincrono, Dono::Barra},
    {"abrir_recente", 1, {{"nome", T::Texto}}, 0, Modo::Sincrono, Dono::Sistema},
    {"abrir_reuniao", 1, {{"url", T::Texto}}, 0, Modo::Sincrono, Dono::Servicos},
    {"acao_windows", 1, {{"qual", T::Texto}}, 0, Modo::Sincrono, Dono::Sistema},
    {"agenda_aviso_destino_teste", 1, {{"argumento", T::Texto}}, kRecebeJanela, Modo::Sincrono, Dono::Despacho},
    {"agenda_aviso_historico", 1, {{"limpar", T::Booleano}}, 0, Modo::Assincrono, Dono::Servicos},
    {"agenda_aviso_teste", 3, {{"titulo", T::Texto}, {"texto", T::Texto}, {"entrar", T::Texto}}, kRecebeJanela, Modo::Sincrono, Dono::Servicos},
    {"agir_por_atalho", 3, {{"ids", T::ListaI64}, {"fixado", T::TextoOpcional}, {"nova", T::Booleano}}, 0, Modo::Sincrono, Dono::Despacho},
    {"ajustar_painel", 2, {{"altura", T::Numero}, {"largura", T::NumeroOpcional}}, kRecebeJanela, Modo::Sincrono, Dono::Barra},
    {"aplicar_ocultar_barra", 3, {{"oculta", T::Booleano}, {"modo", T::ModoEsconder}, {"ocultaSemTeclaWindows", T::Booleano}}, 0, Modo::Sincrono, Dono::Despacho},
    {"app_empacotado", 0, {}, 0, Modo::Sincrono, Dono::Sistema},
    {"atalho_do_webview", 2, {{"n", T::U8}, {"nova", T::Booleano}}, kRecebeJanela, Modo::Sincrono, Dono::Janelas},
    {"atalhos_do_app", 3, {{"chave", T::Texto}, {"renovar", T::BooleanoOpcional}, {"somenteCache", T::BooleanoOpcional}}, 0, Modo::Assincrono, Dono::Janelas},
    {"ativar_janela", 1, {{"id", T::I64}}, 0, Modo::Sincrono, Dono::Janelas},
    {"atualizacao_disponivel", 0, {}, 0, Modo::Sincrono, Dono::Manutencao},
    {"bateria", 0, {}, 0, Modo::Sincrono, Dono::Sistema},
    {"brilho", 1, {{"nivel", T::U8Opcional}}, 0, Modo::Assincrono, Dono::Sistema},
    {"camera", 1, {{"liberar", T::BooleanoOpcional}}, 0, Modo::Sincrono, Dono::Sistema},
    {"cartao_aberto", 0, {}, 0, Modo::Sincrono, Dono::Barra},
    {"conexoes", 0, {}, 0, Modo::Assincrono, Dono::Sistema},
    {"conexoes_ajustes", 1, {{"qual", T::Texto}}, 0, Modo::Sincrono, Dono::Sistema},
    {"conexoes_definir", 2, {{"qual", T::Texto}, {"ligar", T::Booleano}}, 0, Modo::Assincrono, Dono::Sistema},
    {"cores_sistema", 0, {}, 0, Modo::Sincrono, Dono::Barra},
    {"discos", 0, {}, 0, Modo::Assincrono, Dono::Sistema},
    {"encerrar_tarefa", 1, {{"id", T::I64}}, 0, Modo::Sincrono, Dono::Janelas},
    {"estado_barra", 0, {}, 0, Modo::Sincrono, Dono::Janelas},
    {"faixa_coberta", 0, {}, 0, Modo::Sincrono, Dono::Barra},
    {"fechar_janela", 1, {{"id", T::I64}}, 0, Modo::Sincrono, Dono::Janelas},
    {"fechar_olhada", 0, {}, 0, Modo::Sincrono, Dono::Barra},
    {"fechar_painel", 1, {{"esc", T::BooleanoOpcional}}, kRecebeJanela, Modo::Sincrono, Dono::Barra},
    {"fixar_caminho", 1, {{"caminho", T::Texto}}, 0, Modo::Sincrono, Dono::Janelas},
    {"focar_barra", 0, {}, 0, Modo::Sincrono, Dono::Barra},
    {"focar_janela", 1, {{"id", T::I64}}, 0, Modo::Sincrono, Dono::Janelas},
    {"ia_claude_desligar", 0, {}, 0, Modo::Sincrono, Dono::Ia},
    {"ia_claude_ligar", 0, {}, 0, Modo::Sincrono, Dono::Ia},
    {"ia_reinicios_semanais", 0, {}, 0, Modo::Sincrono, Dono::Ia},
    {"ia_uso", 3, {{"servico", T::ServicoIa}, {"forcar", T::BooleanoOpcional}, {"parada", T::BooleanoOpcional}}, 0, Modo::Assincrono, Dono::Ia},
    {"icones_area", 0, {}, 0, Modo::Sincrono, Dono::Sistema},
    {"idioma_windows", 0, {}, 0, Modo::Sincrono, Dono::Idioma},
    {"instalar_atualizacao", 0, {}, kRecebeJanela, Modo::Assincrono, Dono::Manutencao},
    {"largura_flutuante", 1, {{"largura", T::I32}}, 0, Modo::Sincrono, Dono::Barra},
    {"ler_config", 0, {}, kRecebeConfig, Modo::Sincrono, Dono::Config},
    {"lixeira", 1, {{"esvaziar", T::BooleanoOpcional}}, 0, Modo::Assincrono, Dono::Sistema},
    {"manter_acordado", 1, {{"ligar", T::BooleanoOpcional}}, 0, Modo::Sincrono, Dono::Sistema},
    {"medidas", 1, {{"historico", T::Booleano}}, 0, Modo::Assincrono, Dono::Sistema},
    {"menu_iniciar", 0, {}, 0, Modo::Sincrono, Dono::Sistema},
    {"midia_agora", 0, {}, 0, Modo::Assincrono, Dono::Sistema},
    {"midia_comando", 1, {{"acao", T::Texto}}, 0, Modo::Assincrono, Dono::Sistema},
    {"miniaturas", 1, {{"lugares", T::ListaLugares}}, 0, Modo::Sincrono, Dono::Janelas},
    {"mixer", 0, {}, 0, Modo::Assincrono, Dono::Sistema},
    {"mixer_definir", 3, {{"pid", T::U32}, {"nivel", T::U8Opcional}, {"mudo", T::BooleanoOpcional}}, 0, Modo::Assincrono, Dono::Sistema},
    {"modo_aviao", 1, {{"ligar", T::BooleanoOpcional}}, 0, Modo::Assincrono, Dono::Sistema},
    {"mouse_no_painel", 1, {{"dentro", T::Booleano}}, 0, Modo::Sincrono, Dono::Barra},
    {"notificacoes", 2, {{"widget", T::WidgetNotificacoesOpcional}, {"pedir", T::BooleanoOpcional}}, 0, Modo::Assincrono, Dono::Sistema},
    {"nova_janela", 1, {{"id", T::I64}}, 0, Modo::Sincrono, Dono::Despacho},
    {"oauth_conectar", 2, {{"widget", T::Texto}, {"idioma", T::TextoOpcional}}, kRecebeConfig, Modo::Assincrono, Dono::Servicos},
    {"oauth_url_login", 1, {{"widget", T::Texto}}, 0, Modo::Sincrono, Dono::Servicos},
    {"painel_abertura", 0, {}, kRecebeJanela, Modo::Sincrono, Dono::Barra},
    {"painel_pronto", 0, {}, kRecebeJanela, Modo::Sincrono, Dono::Barra},
    {"papel_aplicar", 1, {{"url", T::Texto}}, 0, Modo::Assincrono, Dono::Sistema},
    {"papel_miniatura", 1, {{"url", T::Texto}}, 0, Modo::Assincrono, Dono::Sistema},
    {"processos", 0, {}, 0, Modo::Assincrono, Dono::Sistema},
    {"programar_avisos_agenda", 1, {{"pedidos", T::ListaPedidos}}, kRecebeAgenda | kRecebeJanela, Modo::Sincrono, Dono::Despacho},
    {"recentes", 0, {}, 0, Modo::Assincrono, Dono::Sistema},
    {"sair", 0, {}, 0, Modo::Sincrono, Dono::Despacho},
    {"salvar_boas_vindas", 1, {{"ajustes", T::RegistroBoasVindas}}, kRecebeConfig, Modo::Sincrono, Dono::Config},
    {"salvar_config", 1, {{"config", T::RegistroConfig}}, kRecebeConfig, Modo::Sincrono, Dono::Config},
    {"salvar_opcoes_widget", 2, {{"widget", T::Texto}, {"mudancas", T::ObjetoJson}}, kRecebeConfig, Modo::Sincrono, Dono::Config},
    {"salvar_widgets", 1, {{"widgets", T::ListaTextos}}, kRecebeConfig, Modo::Sincrono, Dono::Config},
    {"segredo_apagar", 2, {{"widget", T::Texto}, {"nome", T::Texto}}, 0, Modo::Assincrono, Dono::Servicos},
    {"segredo_definir", 3, {{"widget", T::Texto}, {"nome", T::Texto}, {"valor", T::Texto}}, 0, Modo::Assincrono, Dono::Servicos},
    {"segredo_existe", 2, {{"widget", T::Texto}, {"nome", T::Texto}}, 0, Modo::Sincrono, Dono::Servicos},
    {"shopify_pedidos", 3, {{"loja", T::Texto}, {"cliente", T::Texto}, {"desde", T::Texto}}, 0, Modo::Assincrono, Dono::Servicos},
    {"suporte_escrever", 2, {{"assunto", T::Texto}, {"corpo", T::Texto}}, kRecebeConfig, Modo::Sincrono, Dono::Manutencao},
    {"suporte_preparar", 0, {}, kRecebeConfig, Modo::Assincrono, Dono::Manutencao},
    {"suporte_revelar", 1, {{"caminho", T::Texto}}, 0, Modo::Sincrono, Dono::Manutencao},
    {"teclado", 0, {}, 0, Modo::Sincrono, Dono::Sistema},
    {"tema_windows", 2, {{"escuro", T::BooleanoOpcional}, {"sistemaEscuro", T::BooleanoOpcional}}, 0, Modo::Sincrono, Dono::Barra},
    {"temperatura", 0, {}, 0, Modo::Assincrono, Dono::Sistema},
    {"tempo_de_tela", 1, {{"apagar", T::BooleanoOpcional}}, 0, Modo::Sincrono, Dono::Sistema},
    {"vidro_depurar", 0, {}, 0, Modo::Sincrono, Dono::Barra},
    {"vidro_foto", 1, {{"pngBase64", T::Texto}}, 0, Modo::Sincrono, Dono::Barra},
    {"vidro_quadro", 1, {{"versao", T::U64}}, 0, Modo::Sincrono, Dono::Barra},
    {"volume", 1, {{"microfone", T::BooleanoOpcional}}, 0, Modo::Assincrono, Dono::Sistema},
    {"volume_definir", 3, {{"microfone", T::BooleanoOpcional}, {"nivel", T::U8Opcional}, {"mudo", T::BooleanoOpcional}}, 0, Modo::Assincrono, Dono::Sistema},
    {"volume_saida_definir", 1, {{"id", T::Texto}}, 0, Modo::Assincrono, Dono::Sistema},
    {"volume_saidas", 0, {}, 0, Modo::Assincrono, Dono::Sistema},
    {"widget_http", 8, {{"widget", T::Texto}, {"url", T::TextoOpcional}, {"urlSegredo", T::TextoOpcional}, {"validadeSeg", T::U64}, {"revalidarDesde", T::U64Opcional}, {"segredo", T::TextoOpcional}, {"corpo", T::TextoOpcional}, {"validar", T::BooleanoOpcional}}, 0, Modo::Assincrono, Dono::Servicos},
    {"widget_log", 3, {{"widget", T::Texto}, {"nivel", T::Texto}, {"msg", T::Texto}}, 0, Modo::Sincrono, Dono::Log},
};

static_assert(std::size(kComandos) == kTotalComandos);

// Indices of the commands grouped by name length, so that a lookup compares
// only names of the right length.
struct IndicePorTamanho {
    std::array<std::uint8_t, kTotalComandos> ordem{};
    std::array<std::uint8_t, kNomeMaximo + 2> inicio{};
};

constexpr IndicePorTamanho montar_indice() {
    IndicePorTamanho ix;
    std::size_t n = 0;
    for (std::size_t tam = 0; tam <= kNomeMaximo; ++tam) {
        ix.inicio[tam] = static_cast<std::uint8_t>(n);
        for (std::size_t i = 0; i < kTotalComandos; ++i)
            if (kComandos[i].nome.size() == tam) ix.ordem[n++] = static_cast<std::uint8_t>(i);
    }
    ix.inicio[kNomeMaximo + 1] = static_cast<std::uint8_t>(n);
    return ix;
}

constexpr IndicePorTamanho kIndice = montar_indice();

constexpr bool tamanhos_validos() {
    for (const auto& c : kComandos)
        if (c.nome.size() < kNomeMinimo || c.nome.size() > kNomeMaximo || c.n_argumentos > kMaxArgumentos)
            return false;
    return kIndice.inicio[kNomeMaximo + 1] == kTotalComandos;
}
static_assert(tamanhos_validos());

}  // namespace

std::span<const DeclaracaoComando> tabela_de_comandos() { return {kComandos, kTotalComandos}; }

const DeclaracaoComando* procurar_comando(std::string_view nome) {
    const std::size_t tam = nome.size();
    if (tam < kNomeMinimo || tam > kNomeMaximo) return nullptr;
    for (std::size_t k = kIndice.inicio[tam]; k < kIndice.inicio[tam + 1]; ++k) {
        const auto& c = kComandos[kIndice.ordem[k]];
        if (c.nome == nome) return &c;
    }
    return nullptr;
}

std::size_t indice_do_comando(const DeclaracaoComando& c) { return static_cast<std::size_t>(&c - kComandos); }

std::string_view nome_do_dono(Dono d) {
    switch (d) {
        case Dono::Despacho: return "despacho";
        case Dono::Config: return "configuração";
        case Dono::Idioma: return "idioma";
        case Dono::Log: return "log";
        case Dono::Barra: return "barra e painéis";
        case Dono::Janelas: return "janelas e atalhos";
        case Dono::Sistema: return "widgets do sistema";
        case Dono::Servicos: return "serviços online e agenda";
        case Dono::Ia: return "uso de IA";
        case Dono::Manutencao: return "atualizações e diagnóstico";
    }
    return "?";
}

}  // namespace trelvo
