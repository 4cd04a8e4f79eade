// Writes the page's typed bridge (web/src/ponte/contrato.ts) with the records
// every subsystem writes for the page (scripts/gerar-contrato); a test checks
// that the committed module matches.
//   gerar_contrato <arquivo>              writes the module
//   gerar_contrato --verificar <arquivo>  exits 1 when the file differs
#include "aplicacao/atalho.hpp"
#include "aplicacao/idioma.hpp"
#include "aplicacao/limites_da_sessao.hpp"
#include "barra/cores.hpp"
#include "barra/paineis/painel.hpp"
#include "barra/vidro.hpp"
#include "ia/uso.hpp"
#include "janelas/aplicativos_do_menu.hpp"
#include "janelas/atalhos_do_app.hpp"
#include "janelas/estado_barra.hpp"
#include "nucleo/config.hpp"
#include "nucleo/despacho/contrato_da_pagina.hpp"
#include "servicos/registros.hpp"
#include "servicos/shopify.hpp"
#include "sistema/audio/mixer.hpp"
#include "sistema/audio/saidas.hpp"
#include "sistema/conexoes/conexoes.hpp"
#include "sistema/conexoes/notificacoes.hpp"
#include "sistema/discos.hpp"
#include "sistema/ferramentas/pequenas.hpp"
#include "sistema/ferramentas/tempo_de_tela.hpp"
#include "sistema/medidas.hpp"
#include "sistema/midia/midia.hpp"
#include "sistema/processos.hpp"

namespace {

using namespace trelvo;

std::vector<nucleo::FormaDeRegistro> registros() {
    return nucleo::formas_dos_registros<
        // sound
        sistema::EstadoDoVolume, sistema::SaidaDeSom, sistema::SessaoDeSom,
        // meters, processes, disks
        sistema::Bateria, sistema::Medidas, sistema::Processo, sistema::ProcessosNoTopo, sistema::Disco,
        // media, connections, notifications, recent files, the Trash, screen time
        sistema::MidiaAgora, sistema::RedeAtual, sistema::Conexoes, sistema::Notificacao, sistema::EstadoNotificacoes,
        sistema::ItemRecente, sistema::ConteudoLixeira, sistema::UsoDeApp, sistema::RespostaTempoDeTela,
        // pins and windows (a loose pin as fixar_janela writes it), an app's shortcut list
        janelas::Fixado, nucleo::FixadoSolto, janelas::JanelaAberta, janelas::EstadoBarra, janelas::ItemAtalho,
        janelas::ListaDoApp, janelas::AppDoMenu,
        // a shortcut's result; what the session keeps out of the settings' reach
        aplicacao::EstadoJanela, aplicacao::ResultadoAtalho, aplicacao::LimitesDaSessao,
        // the system's language, colours and theme; the open card and a panel's subject; the glass's compositing
        aplicacao::IdiomaWindows, barra::CoresSistema, barra::EstadoTema, barra::CartaoAberto, barra::AberturaPainel,
        barra::ComposicaoDoVidro,
        // online services: a guarded read, the shop's orders
        servicos::RespostaWidgetHttp, servicos::PedidoShopify,
        // AI usage
        ia::Janela, ia::Leitura, ia::ModeloIa, ia::Assinatura, ia::ExtraClaude, ia::LeituraSemana, ia::UsoIa,
        ia::ReiniciosSemanais>();
}

}  // namespace

int main(int argc, char** argv) { return trelvo::nucleo::gerar_contrato(argc, argv, registros()); }
