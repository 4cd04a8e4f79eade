#pragma once
// The run-event callback: on the exit event it gives back what the bar took
// from the system, in a fixed order. Every orderly way out leads here.
#include <cstdint>
#include <optional>

#include "aplicacao/thread_do_gancho.hpp"
#include "casca/casca.hpp"

namespace trelvo::aplicacao {

class AmbienteSaida {
public:
    virtual ~AmbienteSaida() = default;
    virtual void ligar_tempo_de_tela(bool ligar) = 0;
    // Empties janela_da_barra with an atomic exchange and, when it held a
    // window, removes the application bar: at most once, whoever races.
    virtual void remover_barra_da_borda() = 0;
    virtual void limpar_barra_windows_oculta() = 0;
    virtual std::optional<std::int64_t> ler_estado_salvo() = 0;
    virtual void restaurar_estado_barra_windows(std::int64_t estado) = 0;
    virtual void mostrar_barras_windows(bool mostrar) = 0;
    virtual RegistroDoGancho& registro_do_gancho() = 0;
    // Stops and joins every thread that uses the application (its tasks,
    // the configuration writer), before the application goes away.
    virtual void parar_tarefas() = 0;
};

// Acts on the exit event only; never throws.
void limpar_ao_sair(AmbienteSaida& amb, const casca::EventoExecucao& evento);

// The clean-up itself.
void limpar_na_saida(AmbienteSaida& amb);

}  // namespace trelvo::aplicacao
