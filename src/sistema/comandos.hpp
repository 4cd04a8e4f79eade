#pragma once
// The system widgets' IPC commands, installed at once by the composition
// root: the meters, sound and mixer, what plays now, connections,
// notifications and wallpaper, and the small tools.
#include <memory>

#include "nucleo/despacho/despacho.hpp"
#include "sistema/audio/comandos.hpp"
#include "sistema/conexoes/comandos.hpp"
#include "sistema/ferramentas/comandos.hpp"
#include "sistema/midia/comandos.hpp"
#include "sistema/sistema.hpp"

namespace trelvo::sistema {

struct ServicosDoSistema {
    std::shared_ptr<WidgetsDoSistema> widgets;
    ServicosDeConexoes conexoes;
    std::shared_ptr<Ferramentas> ferramentas;
    std::shared_ptr<SomDoSistema> som;
    std::shared_ptr<MidiaDoSistema> midia;
};

void instalar_comandos(nucleo::Despachante& d, ServicosDoSistema s);

}  // namespace trelvo::sistema
