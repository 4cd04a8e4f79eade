#include "app/executar_app.hpp"

#include <chrono>
#include <cstdio>

#include "app/ajuda.hpp"
#include "app/argumentos.hpp"
#include "app/aviso_agenda.hpp"
#include "app/destinos_de_aviso.hpp"
#include "app/gancho_fatal.hpp"
#include "app/instalador.hpp"
#include "app/instancia_unica.hpp"
#include "app/modos_guardiao.hpp"
#include "barra/barra_windows/barra_windows.hpp"
#include "nucleo/linha_de_comando.hpp"
#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/utilidades.hpp"
#include "plataforma/abrir_destino.hpp"
#include "plataforma/gio/notificacoes_freedesktop.hpp"
#include "plataforma/libsecret/cofre_libsecret.hpp"
#include "plataforma/processos.hpp"
#include "plataforma/x11/docas_x11.hpp"
#include "plataforma/x11/mensagens_x11.hpp"
#include "servicos/ativacao.hpp"

namespace trelvo::app {

namespace {}  // namespace

int executar_app(int argc, char** argv) {
    if (auto r = nucleo::responder_pedido(nucleo::pedido_informativo(argc, argv), "trelvo",
                                          ajuda_da_barra(nucleo::locale_em_portugues())))
        return *r;
    // In the Windows taskbar's place: sway's own bars, or the other docks and panels on screen.
    plataforma::definir_fabrica_barra_tarefas(plataforma::x11::outros_paineis_da_sessao);
    const Argumentos args = decodificar_argumentos(argc, argv);
    // The modes come before the single-instance check: each works while a bar runs.
    switch (escolher_modo(args)) {
        case ModoUnico::FecharParaInstalador:
            return fechar_para_instalador({plataforma::processos_do_sistema(), plataforma::mensagens_do_sistema(),
                                           barra::barra_windows(), verificar_instancia_unica})
                       ? 0
                       : 1;
        case ModoUnico::AvisoAgenda: {
            const auto pasta = nucleo::pasta_de_dados();
            if (!pasta) return 0;  // no data folder: no toast could have recorded anything
            DestinosDoArquivo destinos(std::make_shared<servicos::ArquivoDeDestinos>(
                                           *pasta / servicos::kArquivoDestinos,
                                           plataforma::criar_cofre_de_chaves(*pasta / plataforma::kPastaDasChaves)),
                                       [](std::string_view link) { return plataforma::abrir_destino(link); });
            if (modo_aviso_agenda(args, destinos, nucleo::unix_milissegundos(std::chrono::system_clock::now())) ==
                DesfechoAviso::Terminar)
                return 0;
            break;
        }
        case ModoUnico::AvisosPendentes: {
            // The bar has ended: its toasts still on screen are answered here
            // until they close, their server leaves or their day is over.
            auto pendentes = ler_pendentes(args);
            auto exe = plataforma::processos_do_sistema().executavel_atual();
            if (pendentes.empty() || !exe) return 0;
            const auto abrir = servicos::abrir_aviso_com(*exe);
            if (const nucleo::Status s = plataforma::esperar_cliques_pendentes(std::move(pendentes), abrir, {}); !s)
                nucleo::registrar_log("aviso", "agenda", "os avisos deixados na tela não serão atendidos: " + s.erro());
            return 0;
        }
        case ModoUnico::Guardiao:
        case ModoUnico::LancarGuardiao:
        case ModoUnico::Restaurar:
            return executar_guardiao(args, barra::barra_windows(), plataforma::processos_do_sistema(),
                                     nucleo::relogio_padrao());
        case ModoUnico::Nenhum:
            break;
    }

    const InstanciaUnica& instancia = tomar_instancia_unica();
    if (instancia.estado == plataforma::EstadoInstancia::outra_rodando) {
        nucleo::registrar_log("info", "barra-windows", "outra cópia já está rodando; esta sai sem mexer em nada");
        return 0;
    }
    if (instancia.estado == plataforma::EstadoInstancia::falhou) {
        // Without the lock nothing would keep a second bar off the same display.
        const std::string msg = "a trava de cópia única falhou (" + instancia.motivo + "); a barra não abre";
        nucleo::registrar_log("erro", "barra-windows", msg);
        std::fprintf(stderr, "trelvo: %s\n", msg.c_str());
        return 1;
    }
    nucleo::arrumar_pasta_de_dados();
    instalar_gancho_fatal();
    return iniciar_barra(argc, argv);
}

}  // namespace trelvo::app
