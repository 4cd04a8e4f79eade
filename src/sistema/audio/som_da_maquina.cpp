#include "sistema/audio/som_da_maquina.hpp"

#include <mutex>

#include "janelas/icones.hpp"
#include "plataforma/caminho_do_processo.hpp"
#include "plataforma/gio/favoritos_gnome.hpp"
#include "plataforma/linux/aplicativos_xdg.hpp"
#include "plataforma/pulse/som_pulse.hpp"

namespace trelvo::sistema {

namespace {

// A catalogue of the installed applications of the mixer's own: the window
// list's belongs to its thread. Read at the first icon, one icon at a time.
std::function<std::optional<std::string>(const std::string&)> icones_dos_programas() {
    struct Catalogo {
        std::mutex m;
        std::unique_ptr<plataforma::CatalogoDeAplicativos> c;
    };
    auto cat = std::make_shared<Catalogo>();
    return [cat](const std::string& caminho) -> std::optional<std::string> {
        std::lock_guard lk(cat->m);
        if (!cat->c)
            cat->c =
                plataforma::criar_catalogo_xdg(plataforma::opcoes_do_ambiente(plataforma::tema_de_icones_gsettings()));
        return janelas::icone_do_arquivo(*cat->c, caminho);
    };
}

}  // namespace

std::shared_ptr<SomDoSistema> som_da_maquina() {
    FontesDoMixer f;
    f.caminho_do_processo = plataforma::caminho_do_processo;
    f.icone_do_arquivo = icones_dos_programas();
    return std::make_shared<SomDoSistema>(plataforma::criar_servidor_pulse(), std::move(f));
}

std::unique_ptr<plataforma::Vigia> vigiar_som_da_maquina(plataforma::AoMudar ao_mudar) {
    return plataforma::vigiar_servidor_pulse(std::move(ao_mudar));
}

}  // namespace trelvo::sistema
