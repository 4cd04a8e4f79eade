#include "sistema/audio/saidas.hpp"

#include <algorithm>
#include <cmath>

namespace trelvo::sistema {

using plataforma::ConexaoDeSom;
using plataforma::Direcao;
using plataforma::DispositivoDeSom;
using plataforma::FormaDoDispositivo;

std::string_view texto_do_tipo(TipoDeSaida t) {
    const auto textos = textos_do_enum(std::type_identity<TipoDeSaida>{});
    const auto i = static_cast<std::size_t>(t);
    return i < textos.size() ? textos[i] : textos[0];
}

TipoDeSaida tipo_da_forma(FormaDoDispositivo f) {
    switch (f) {
        case FormaDoDispositivo::Fone:
        case FormaDoDispositivo::Headset:
            return TipoDeSaida::Fone;
        case FormaDoDispositivo::Tela:
            return TipoDeSaida::Tela;
        default:
            return TipoDeSaida::AltoFalante;
    }
}

std::uint8_t nivel_do_escalar(double escalar) {
    if (!std::isfinite(escalar)) return 0;
    const double n = std::round(escalar * 100.0);  // halves away from zero
    return static_cast<std::uint8_t>(std::clamp(n, 0.0, 100.0));
}

double escalar_do_nivel(std::uint8_t nivel) {
    return static_cast<double>(static_cast<float>(std::min<std::uint8_t>(nivel, 100)) / 100.0f);
}

bool tem_texto(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return !(c == ' ' || (c >= '\t' && c <= '\r')); });
}

namespace {

SaidaDeSom saida_de(const DispositivoDeSom& d, const std::optional<std::string>& padrao) {
    SaidaDeSom s;
    s.id = d.id;
    s.nome = tem_texto(d.descricao) ? d.descricao : tem_texto(d.nome_amigavel) ? d.nome_amigavel : d.id;
    if (tem_texto(d.adaptador) && d.adaptador != s.nome) s.adaptador = d.adaptador;
    s.tipo = tipo_da_forma(d.forma);
    s.padrao = padrao && *padrao == d.id;
    return s;
}

std::string_view sem_dispositivo(bool microfone) { return microfone ? kNenhumMicrofone : kNenhumaSaida; }

// The default device of the speakers or of the microphone, as it is now. A
// capture device that only echoes an output is no microphone.
nucleo::Resultado<DispositivoDeSom> dispositivo_padrao(ConexaoDeSom& c, bool microfone) {
    const Direcao d = microfone ? Direcao::Entrada : Direcao::Saida;
    auto id = c.padrao(d);
    if (!id || !id->has_value())
        return nucleo::erro(std::string(sem_dispositivo(microfone)), nucleo::TipoDeErro::ausente);
    auto x = c.dispositivo(d, **id);
    if (!x) return x.falha();
    if (!x->has_value() || (microfone && (*x)->monitor))
        return nucleo::erro(std::string(sem_dispositivo(microfone)), nucleo::TipoDeErro::ausente);
    return std::move(**x);
}

nucleo::Resultado<EstadoDoVolume> estado_de(const DispositivoDeSom& d) {
    if (!d.escalar) return nucleo::Erro{std::string(kVolumeIlegivel)};
    return EstadoDoVolume{nivel_do_escalar(*d.escalar), d.mudo.value_or(false)};
}

}  // namespace

nucleo::Resultado<std::vector<SaidaDeSom>> listar_saidas_de_som(ConexaoDeSom& c) {
    // Without a default the list still comes, with nothing marked.
    auto padrao = c.padrao(Direcao::Saida);
    const std::optional<std::string> id_padrao = padrao ? *padrao : std::nullopt;
    auto lista = c.dispositivos(Direcao::Saida);
    if (!lista) return lista.falha();
    std::vector<SaidaDeSom> r;
    r.reserve(lista->size());
    for (const auto& d : *lista) r.push_back(saida_de(d, id_padrao));
    return r;
}

nucleo::Resultado<std::vector<SaidaDeSom>> definir_saida_padrao(ConexaoDeSom& c, const std::string& id) {
    auto lista = listar_saidas_de_som(c);
    if (!lista) return lista;
    if (std::none_of(lista->begin(), lista->end(), [&](const SaidaDeSom& s) { return s.id == id; }))
        return nucleo::Erro{std::string(kSaidaDesconhecida)};
    // The server has one default output for every use.
    if (auto s = c.definir_padrao(Direcao::Saida, id); !s) return s.falha();
    return listar_saidas_de_som(c);
}

nucleo::Resultado<EstadoDoVolume> ler_volume_padrao(ConexaoDeSom& c, bool microfone) {
    auto d = dispositivo_padrao(c, microfone);
    if (!d) return d.falha();
    return estado_de(*d);
}

nucleo::Resultado<EstadoDoVolume> definir_volume_padrao(ConexaoDeSom& c, bool microfone,
                                                        std::optional<std::uint8_t> nivel, std::optional<bool> mudo) {
    auto d = dispositivo_padrao(c, microfone);
    if (!d) return d.falha();
    const Direcao dir = microfone ? Direcao::Entrada : Direcao::Saida;
    if (nivel) {
        if (auto s = c.definir_volume(dir, d->id, escalar_do_nivel(*nivel)); !s) return s.falha();
    }
    if (nivel && *nivel != 0 && !mudo) {
        // A failed unmute shows in the state read back.
        (void)c.definir_mudo(dir, d->id, false);
    } else if (mudo) {
        if (auto s = c.definir_mudo(dir, d->id, *mudo); !s) return s.falha();
    }
    auto depois = c.dispositivo(dir, d->id);
    if (!depois) return depois.falha();
    if (!depois->has_value()) return nucleo::erro(std::string(sem_dispositivo(microfone)), nucleo::TipoDeErro::ausente);
    return estado_de(**depois);
}

void to_json(nucleo::Json& j, const SaidaDeSom& s) { nucleo::escrever_registro(j, s); }

void to_json(nucleo::Json& j, const EstadoDoVolume& e) { nucleo::escrever_registro(j, e); }

}  // namespace trelvo::sistema
