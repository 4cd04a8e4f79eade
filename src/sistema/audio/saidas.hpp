#pragma once
// Audio outputs and the level of the default speakers and microphone: the
// bodies of volume_saidas, volume_saida_definir, volume and volume_definir
// over one connection to the sound server.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/resultado.hpp"
#include "plataforma/som.hpp"

namespace trelvo::sistema {

inline constexpr std::string_view kSaidaDesconhecida = "Saída desconhecida";
inline constexpr std::string_view kNenhumMicrofone = "Nenhum microfone";
inline constexpr std::string_view kNenhumaSaida = "Nenhuma saída de som";
inline constexpr std::string_view kVolumeIlegivel = "o servidor de som não informou o volume";

enum class TipoDeSaida : std::uint8_t { AltoFalante, Fone, Tela };

struct SaidaDeSom {
    std::string id;
    std::string nome;
    std::optional<std::string> adaptador;  // none when unknown or equal to nome
    TipoDeSaida tipo = TipoDeSaida::AltoFalante;
    bool padrao = false;
};

struct EstadoDoVolume {
    std::uint8_t nivel = 0;  // percent, 0 to 100
    bool mudo = false;
};

constexpr std::array<std::string_view, 3> textos_do_enum(std::type_identity<TipoDeSaida>) {
    return {"altoFalante", "fone", "tela"};
}
std::string_view texto_do_tipo(TipoDeSaida t);
TipoDeSaida tipo_da_forma(plataforma::FormaDoDispositivo f);

// A level (1.0 = full) in percent: rounded half away from zero, then
// clamped to 0..100.
std::uint8_t nivel_do_escalar(double escalar);
// A requested level as the server takes it: min(nivel, 100) / 100 in
// single precision.
double escalar_do_nivel(std::uint8_t nivel);

// Whether a text holds anything but white space.
bool tem_texto(std::string_view s);

nucleo::Resultado<std::vector<SaidaDeSom>> listar_saidas_de_som(plataforma::ConexaoDeSom& c);
nucleo::Resultado<std::vector<SaidaDeSom>> definir_saida_padrao(plataforma::ConexaoDeSom& c, const std::string& id);
nucleo::Resultado<EstadoDoVolume> ler_volume_padrao(plataforma::ConexaoDeSom& c, bool microfone);
// A non-zero level unmutes unless the same call says mudo; a level of 0
// never unmutes.
nucleo::Resultado<EstadoDoVolume> definir_volume_padrao(plataforma::ConexaoDeSom& c, bool microfone,
                                                        std::optional<std::uint8_t> nivel, std::optional<bool> mudo);

// The page's records; a list of outputs is an array (nucleo::Json(saidas)).
constexpr auto campos_de(std::type_identity<SaidaDeSom>) {
    return nucleo::registro<SaidaDeSom>(
        "SaidaDeSom", nucleo::campo("id", &SaidaDeSom::id), nucleo::campo("nome", &SaidaDeSom::nome),
        nucleo::campo("adaptador", &SaidaDeSom::adaptador), nucleo::campo("tipo", &SaidaDeSom::tipo),
        nucleo::campo("padrao", &SaidaDeSom::padrao));
}
constexpr auto campos_de(std::type_identity<EstadoDoVolume>) {
    return nucleo::registro<EstadoDoVolume>("EstadoDoVolume", nucleo::campo("nivel", &EstadoDoVolume::nivel),
                                            nucleo::campo("mudo", &EstadoDoVolume::mudo));
}
void to_json(nucleo::Json& j, const SaidaDeSom& s);
void to_json(nucleo::Json& j, const EstadoDoVolume& e);

}  // namespace trelvo::sistema
