#include "barra/comandos.hpp"

#include "barra/estado.hpp"
#include "barra/paineis/paineis.hpp"
#include "nucleo/despacho/despacho.hpp"

namespace trelvo::barra {

void instalar_comandos(nucleo::Despachante& d, ServicosDaBarra s) {
    instalar_comandos_cores(d, std::move(s.cores));
    instalar_comandos_vidro(d, s.vidro);
    instalar_comandos_paineis(d, std::move(s.paineis));
    d.instalar<"largura_flutuante">([postar = std::move(s.no_principal), docado = std::move(s.ambiente_docado)](
                                        const nucleo::Chamada<"largura_flutuante">& c) -> nucleo::RespostaComando {
        return comando_largura_flutuante(c.arg<"largura">(), postar, docado, estado_da_janela_da_barra());
    });
    d.instalar<"faixa_coberta">(
        []() -> nucleo::RespostaComando { return comando_faixa_coberta(estado_da_janela_da_barra()); });
}

}  // namespace trelvo::barra
