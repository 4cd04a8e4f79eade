// Bodies that break the command table's declaration must not build. Compiled
// once per CASO by ctest, which expects the compiler's message for that case;
// CASO 0 is the same code written right, and must build.
#include "nucleo/despacho/despacho.hpp"
#include "nucleo/despacho/eventos.hpp"

using namespace trelvo;
using namespace trelvo::nucleo;

void instalar(Despachante& d) {
#if CASO == 0
    d.instalar<"abrir_painel">([](const Chamada<"abrir_painel">& c) -> RespostaComando {
        const std::string& w = c.arg<"widget">();
        const bool olhada = c.arg<"olhada">().value_or(false);
        return Json{w, olhada};
    });
    d.instalar<"painel_pronto">([](const Chamada<"painel_pronto">& c) { return Json(c.janela().rotulo); });
    (void)evento<"config">();
#elif CASO == 1  // a command the table doesn't have
    d.instalar<"ler_confg">([] { return RespostaComando(); });
#elif CASO == 2  // a key the command doesn't declare
    d.instalar<"abrir_painel">([](const Chamada<"abrir_painel">& c) { return Json(c.arg<"widgte">()); });
#elif CASO == 3  // an optional argument read as if always given
    d.instalar<"abrir_painel">([](const Chamada<"abrir_painel">& c) -> RespostaComando {
        const bool olhada = c.arg<"olhada">();
        return Json(olhada);
    });
#elif CASO == 4  // the calling window of a command that doesn't receive it
    d.instalar<"mouse_no_painel">([](const Chamada<"mouse_no_painel">& c) { return Json(c.janela().rotulo); });
#elif CASO == 5  // a body written for another command
    d.instalar<"mouse_no_painel">([](const Chamada<"fechar_painel">& c) { return Json(c.arg<"esc">().has_value()); });
#elif CASO == 6  // an event the table doesn't have
    (void)evento<"confg">();
#endif
}
