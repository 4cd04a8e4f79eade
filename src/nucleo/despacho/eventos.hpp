#pragma once
// The events the back end sends to the pages, declared once beside the
// command table: emitters name them through evento<"..."> (an undeclared
// name fails the build) and the page's typed `listen` is generated from this
// list (gerar_contrato). An event whose payload is a record names it here
// (its name in campos_de), and the page's payload type is generated from the
// record; the page declares the payload of the others, plain values and
// objects their emitters build (web/src/ponte/declaracoes.ts).
#include <cstddef>
#include <string_view>

#include "nucleo/despacho/tabela.hpp"

namespace trelvo::nucleo {

struct DeclaracaoEvento {
    std::string_view nome;
    Dono dono;
    std::string_view registro{};  // the record the payload is; empty when it is no record
    bool ou_nulo = false;         // null may come instead of the record
};

inline constexpr DeclaracaoEvento kEventos[] = {
    {"config", Dono::Config, "Configuracao"},
    {"cores-sistema", Dono::Barra, "CoresSistema", true},  // null: the colours can't be read
    {"faixa-coberta", Dono::Barra},
    {"iniciar-aberto", Dono::Barra},
    {"tela-cheia", Dono::Barra},
    {"ponteiro-borda", Dono::Barra},
    {"cartao-aberto", Dono::Barra, "CartaoAberto"},
    {"painel-abrir", Dono::Barra, "AberturaPainel"},
    {"mostrar-barra", Dono::Barra},
    {"composicao-mudou", Dono::Barra, "ComposicaoDoVidro"},  // to the bar: a compositing manager started or quit
    {"estado-barra", Dono::Janelas, "EstadoBarra"},
    {"tecla-windows", Dono::Janelas},
    {"atalho-barra", Dono::Janelas},
    {"fixado-encerrado", Dono::Janelas},  // a pin's program ended with a failure as it started
    {"arquivos-soltos", Dono::Janelas},   // sent by the shell itself to the window of the drop
    {"conta-conectada", Dono::Servicos},
    {"ia-reinicios-semanais", Dono::Ia},
    {"atualizacao-disponivel", Dono::Manutencao},
    {"som-mudou", Dono::Sistema},                 // read the sound commands again
    {"midia-mudou", Dono::Sistema},               // read midia_agora again
    {"medidas-mudou", Dono::Sistema, "Medidas"},  // to the windows that follow: a sample whose shown figures changed
};

namespace detalhe {
void evento_fora_da_tabela();  // never defined: see comando_fora_da_tabela
}  // namespace detalhe

consteval std::size_t indice_do_evento(std::string_view nome) {
    for (std::size_t i = 0; i < std::size(kEventos); ++i)
        if (kEventos[i].nome == nome) return i;
    detalhe::evento_fora_da_tabela();
    return std::size(kEventos);
}

// The declared name, NUL-terminated: app.emitir(evento<"config">(), valor).
template <NomeFixo N>
consteval const char* evento() {
    return kEventos[indice_do_evento(N.vista())].nome.data();
}

}  // namespace trelvo::nucleo
