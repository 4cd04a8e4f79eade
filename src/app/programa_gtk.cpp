#include "app/montagem.hpp"
#include "casca/gtk.hpp"
#include "contexto/contexto.hpp"
#include "plataforma/sessao.hpp"

namespace trelvo::app {

PecasDaPartida pecas_do_programa(OpcoesDoPrograma opcoes) {
    return montar_programa(
        [](casca::Construcao c) {
            casca::gtk::escolher_backend(plataforma::sessao_atual().gdk_wayland ? casca::gtk::Backend::wayland
                                                                                : casca::gtk::Backend::x11);
            return casca::gtk::criar_aplicacao(std::move(c));
        },
        [] { return contexto::criar_contexto(); }, opcoes);
}

}  // namespace trelvo::app
