#pragma once
// The sound commands: volume_saidas, volume_saida_definir, volume,
// volume_definir, mixer and mixer_definir. Each call opens its own
// connection to the sound server, so calls never wait on one another.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "nucleo/despacho/despacho.hpp"
#include "sistema/audio/mixer.hpp"
#include "sistema/audio/saidas.hpp"

namespace trelvo::sistema {

class SomDoSistema {
public:
    SomDoSistema(std::shared_ptr<plataforma::ServidorDeSom> servidor, FontesDoMixer fontes);

    nucleo::Resultado<nucleo::Json> volume_saidas();
    nucleo::Resultado<nucleo::Json> volume_saida_definir(const std::string& id);
    nucleo::Resultado<nucleo::Json> volume(bool microfone);
    nucleo::Resultado<nucleo::Json> volume_definir(bool microfone, std::optional<std::uint8_t> nivel,
                                                   std::optional<bool> mudo);
    nucleo::Resultado<nucleo::Json> mixer();
    nucleo::Resultado<nucleo::Json> mixer_definir(std::uint32_t pid, std::optional<std::uint8_t> nivel,
                                                  std::optional<bool> mudo);

    MixerDeSom& mixer_de_som() { return mixer_; }

private:
    template <typename F>
    nucleo::Resultado<nucleo::Json> com_conexao(F f);

    std::shared_ptr<plataforma::ServidorDeSom> servidor_;
    MixerDeSom mixer_;
};

void instalar_comandos_som(nucleo::Despachante& d, std::shared_ptr<SomDoSistema> som);

}  // namespace trelvo::sistema
