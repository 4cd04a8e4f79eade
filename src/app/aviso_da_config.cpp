#include "app/aviso_da_config.hpp"

#include <string>

namespace trelvo::app {

std::optional<plataforma::Notificacao> aviso_da_config(const nucleo::DesfechoCarga& desfecho, bool portugues) {
    if (!desfecho.ilegivel && desfecho.camposInvalidos.empty()) return std::nullopt;
    plataforma::Notificacao n;
    n.tag = "config";
    if (desfecho.ilegivel) {
        n.titulo = portugues ? "Suas configurações não puderam ser lidas" : "Your settings could not be read";
        n.texto =
            portugues ? "O Velunor começou com as configurações padrão." : "Velunor started with the default settings.";
    } else {
        std::string campos;
        for (const auto& c : desfecho.camposInvalidos) campos += (campos.empty() ? "" : ", ") + c;
        n.titulo = portugues ? "Algumas configurações não puderam ser lidas" : "Some settings could not be read";
        n.texto = (portugues ? "Voltaram ao padrão: " : "Back to their defaults: ") + campos + ".";
    }
    if (desfecho.copia)
        n.texto += (portugues ? " Uma cópia do seu arquivo está em " : " A copy of your file is in ") +
                   desfecho.copia->string();
    else
        n.texto += portugues ? " O seu arquivo ficou no lugar e não será substituído."
                             : " Your file was left in place and will not be replaced.";
    return n;
}

}  // namespace trelvo::app
