#include "sistema/conexoes/conexoes_da_maquina.hpp"

#include <cstdlib>

#include "nucleo/pastas.hpp"
#include "plataforma/desktop.hpp"
#include "plataforma/gio/fundo_do_desktop.hpp"
#include "plataforma/gio/ouvinte_notificacoes_dbus.hpp"
#include "plataforma/gio/rede_networkmanager.hpp"
#include "plataforma/linux/fundo_sway.hpp"
#include "plataforma/linux/radios_rfkill.hpp"
#include "plataforma/pacote.hpp"
#include "plataforma/x11/fundo_raiz_x11.hpp"

namespace trelvo::sistema {

namespace {

// The root window is seen only on an X session: a Wayland compositor's
// XWayland root is hidden behind the compositor's own background.
bool raiz_visivel() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return x && *x && !(w && *w);
}

}  // namespace

ServicosDeConexoes conexoes_da_maquina(std::function<bool(std::string_view)> widget_em_uso,
                                       nucleo::AgenteHttp& agente_das_fotos) {
    ServicosDeConexoes s;
    s.conexoes = std::make_shared<ConexoesDoSistema>(
        plataforma::criar_radios_rfkill(), plataforma::criar_rede_networkmanager(), plataforma::criar_ajustes_gnome());
    s.notificacoes.em_uso = std::move(widget_em_uso);
    s.notificacoes.empacotado = [] { return plataforma::pacote_do_sistema().empacotado(); };
    s.notificacoes.ouvinte = ouvinte_da_caixa(plataforma::criar_caixa_de_notificacoes_dbus());
    plataforma::ConfigDoFundo fundo;
    fundo.desktop = plataforma::desktop_da_sessao();
    if (raiz_visivel()) {
        fundo.raiz = plataforma::definir_fundo_da_raiz;
    } else if (const char* sway = std::getenv("SWAYSOCK"); sway && *sway) {
        fundo.raiz = [socket = std::string(sway)](const std::string& caminho) {
            return plataforma::definir_fundo_sway(socket, caminho);
        };
    }
    s.papel = std::make_shared<PapelDeParede>(agente_das_fotos, plataforma::criar_fundo_do_desktop(std::move(fundo)),
                                              [] { return nucleo::pasta_de_dados(); });
    return s;
}

}  // namespace trelvo::sistema
