#pragma once
// The machine's radios and the connection that carries internet traffic.
// Linux: rfkill for the radios (linux/radios_rfkill.*), NetworkManager over
// D-Bus for the connection (gio/rede_networkmanager.*); fakes in
// falsos/radios_falsos.hpp.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

enum class TipoDeRadio { wifi, bluetooth, outro };
// desativado: blocked by a hardware switch or otherwise not switchable; not on.
enum class EstadoDeRadio { ligado, desligado, desativado };

struct Radio {
    std::uint32_t indice = 0;
    TipoDeRadio tipo = TipoDeRadio::outro;
    EstadoDeRadio estado = EstadoDeRadio::desligado;
};

class Radios {
public:
    virtual ~Radios() = default;
    // In the system's order; empty when they can't be read.
    virtual std::vector<Radio> listar() = 0;
    // Whether this process may switch radios at all.
    virtual bool pedir_acesso() = 0;
    virtual nucleo::Status definir(const Radio& radio, bool ligar) = 0;
};

// The connection profile that carries internet traffic, as the system
// describes it; each field unreadable on its own.
struct PerfilDeRede {
    bool internet = false;            // full internet reachability
    std::optional<int> forca;         // signal strength 0..100
    bool sem_fio = false;             // a wireless LAN connection
    std::optional<std::string> ssid;  // of the access point in use
    std::optional<std::string> nome;  // the connection profile's name
    std::optional<bool> movel;        // mobile broadband
};

class Rede {
public:
    virtual ~Rede() = default;
    // None when there is no such connection or it can't be read.
    virtual std::optional<PerfilDeRede> perfil_de_internet() = 0;
};

// The desktop's settings page: "wifi", "bluetooth" or "rede".
class AjustesDoSistema {
public:
    virtual ~AjustesDoSistema() = default;
    virtual nucleo::Status abrir(std::string_view pagina) = 0;
};

// The desktop wallpaper, from an image file.
class FundoDeTela {
public:
    virtual ~FundoDeTela() = default;
    virtual nucleo::Status definir(const std::string& caminho) = 0;
};

}  // namespace trelvo::plataforma
