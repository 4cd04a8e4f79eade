#pragma once
// The connection widgets' back end: radio states, the connection that
// carries internet traffic, switching radios and airplane mode, and the
// desktop's connection settings pages.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/resultado.hpp"
#include "nucleo/sistema.hpp"
#include "plataforma/radios.hpp"

namespace trelvo::sistema {

inline constexpr std::string_view kRadioDesconhecido = "rádio desconhecido";
inline constexpr std::string_view kRadioRecusado =
    nucleo::deste_sistema({"O Windows não deixou mudar o rádio.", "O sistema não deixou mudar o rádio."});
inline constexpr std::string_view kRadiosRecusados =
    nucleo::deste_sistema({"O Windows não deixou mudar os rádios.", "O sistema não deixou mudar os rádios."});
inline constexpr std::string_view kPaginaDesconhecida = "página desconhecida";

// "outra": mobile broadband.
enum class TipoDeRede : std::uint8_t { wifi, outra, cabo };
constexpr std::array<std::string_view, 3> textos_do_enum(std::type_identity<TipoDeRede>) {
    return {"wifi", "outra", "cabo"};
}

struct RedeAtual {
    TipoDeRede tipo = TipoDeRede::cabo;
    std::string nome;
    std::optional<int> sinal;  // bars 0..5, only for "wifi"
    bool internet = false;
};

struct Conexoes {
    std::optional<bool> wifi;
    std::optional<bool> bluetooth;
    std::optional<RedeAtual> rede;
};

// Signal bars from a strength of 0..100.
int barras_de_sinal(int forca);
// null when no radio has that kind; true when one of them is on.
std::optional<bool> estado_dos_radios(const std::vector<plataforma::Radio>& radios, plataforma::TipoDeRadio tipo);
std::optional<RedeAtual> rede_atual(const std::optional<plataforma::PerfilDeRede>& perfil);
// The page's records.
constexpr auto campos_de(std::type_identity<RedeAtual>) {
    return nucleo::registro<RedeAtual>(
        "RedeAtual", nucleo::campo("tipo", &RedeAtual::tipo), nucleo::campo("nome", &RedeAtual::nome),
        nucleo::campo("sinal", &RedeAtual::sinal), nucleo::campo("internet", &RedeAtual::internet));
}
constexpr auto campos_de(std::type_identity<Conexoes>) {
    return nucleo::registro<Conexoes>("Conexoes", nucleo::campo("wifi", &Conexoes::wifi),
                                      nucleo::campo("bluetooth", &Conexoes::bluetooth),
                                      nucleo::campo("rede", &Conexoes::rede));
}
void to_json(nucleo::Json& j, const RedeAtual& r);
void to_json(nucleo::Json& j, const Conexoes& c);

class ConexoesDoSistema {
public:
    ConexoesDoSistema(std::shared_ptr<plataforma::Radios> radios, std::shared_ptr<plataforma::Rede> rede,
                      std::shared_ptr<plataforma::AjustesDoSistema> ajustes);

    Conexoes ler_conexoes();
    std::optional<bool> estado_modo_aviao();
    nucleo::Resultado<Conexoes> definir_radio(std::string_view qual, bool ligar);
    nucleo::Resultado<std::optional<bool>> definir_modo_aviao(std::optional<bool> ligar);
    nucleo::Status abrir_ajustes(std::string_view qual);

private:
    // Asked once per process, the first time a switch needs it.
    bool acesso_aos_radios();

    std::shared_ptr<plataforma::Radios> radios_;
    std::shared_ptr<plataforma::Rede> rede_;
    std::shared_ptr<plataforma::AjustesDoSistema> ajustes_;
    std::once_flag acesso_pedido_;
    bool acesso_ = false;
};

}  // namespace trelvo::sistema
