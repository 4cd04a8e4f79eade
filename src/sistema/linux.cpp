#include "sistema/linux.hpp"

#include "plataforma/linux/medidores_linux.hpp"

namespace trelvo::sistema {

SistemaDaMaquina criar_sistema_da_maquina() {
    SistemaDaMaquina s;
    s.perfil = std::make_shared<plataforma::VigiaPerfilEnergia>();
    LeitoresDoSistema l;
    l.medidas = std::make_shared<plataforma::MedidasLinux>();
    l.bateria = std::make_shared<plataforma::BateriaLinux>();
    l.perfil = s.perfil;
    l.temperatura = std::make_shared<plataforma::TemperaturaLinux>();
    l.brilho = std::make_shared<plataforma::ControleBrilhoLinux>("/", plataforma::OpcoesDbusEnergia{});
    l.processos = std::make_shared<plataforma::ProcessosLinux>();
    l.discos = std::make_shared<plataforma::DiscosLinux>();
    s.widgets = std::make_shared<WidgetsDoSistema>(std::move(l), nucleo::relogio_padrao());
    return s;
}

}  // namespace trelvo::sistema
