#include "app/montagem.hpp"
#include "casca/gtk.hpp"
#include "contexto/contexto.hpp"

namespace trelvo {

PecasDaPartida pecas_do_programa(OpcoesDoPrograma opcoes) {
    return montar_programa([](casca::Construcao c) { return casca::gtk::criar_aplicacao(std::move(c)); },
                           [] { return contexto::criar_contexto(); }, opcoes);
}

}  // namespace trelvo
