#include "aplicacao/saida.hpp"

#include "nucleo/thread.hpp"

namespace trelvo::aplicacao {

void limpar_na_saida(AmbienteSaida& amb) {
    // Each step on its own: one that fails must not keep the taskbar hidden.
    nucleo::executar_protegido("saida", [&] { amb.ligar_tempo_de_tela(false); });
    nucleo::executar_protegido("saida", [&] { amb.remover_barra_da_borda(); });
    nucleo::executar_protegido("saida", [&] {
        amb.limpar_barra_windows_oculta();
        if (auto estado = amb.ler_estado_salvo()) amb.restaurar_estado_barra_windows(*estado);
        else amb.mostrar_barras_windows(true);
    });
    nucleo::executar_protegido("saida", [&] { parar_thread_do_gancho(amb.registro_do_gancho()); });
    nucleo::executar_protegido("saida", [&] { amb.parar_tarefas(); });
}

void limpar_ao_sair(AmbienteSaida& amb, const casca::EventoExecucao& evento) {
    if (evento.tipo != casca::TipoEventoExecucao::saida) return;
    limpar_na_saida(amb);
}

}  // namespace trelvo::aplicacao
