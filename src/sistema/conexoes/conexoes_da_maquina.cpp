#include "sistema/conexoes/conexoes_da_maquina.hpp"

#include "nucleo/pastas.hpp"
#include "plataforma/gio/ouvinte_notificacoes_dbus.hpp"
#include "plataforma/gio/rede_networkmanager.hpp"
#include "plataforma/linux/radios_rfkill.hpp"
#include "plataforma/pacote.hpp"

namespace trelvo::sistema {

ServicosDeConexoes conexoes_da_maquina(std::function<bool(std::string_view)> widget_em_uso) {
    ServicosDeConexoes s;
    s.conexoes = std::make_shared<ConexoesDoSistema>(
        plataforma::criar_radios_rfkill(), plataforma::criar_rede_networkmanager(), plataforma::criar_ajustes_gnome());
    s.notificacoes.em_uso = std::move(widget_em_uso);
    s.notificacoes.empacotado = [] { return plataforma::pacote_do_sistema().empacotado(); };
    s.notificacoes.ouvinte = ouvinte_da_caixa(plataforma::criar_caixa_de_notificacoes_dbus());
    s.papel = std::make_shared<PapelDeParede>(nucleo::agente_http(), plataforma::criar_fundo_gsettings(),
                                              [] { return nucleo::pasta_de_dados(); });
    return s;
}

}  // namespace trelvo::sistema
