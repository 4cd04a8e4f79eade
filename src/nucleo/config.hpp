#pragma once
// The user's configuration record, its JSON forms and config.json.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::nucleo {

// Enumerations are stored and sent as their texts; the first text is the value 0.
enum class ModoBarraWindows { Manter, Auto, Oculta };
enum class PosicaoBarra { Topo, Base };
enum class FormatoBarra { Total, Pilula };
enum class TamanhoBarra { Pequena, Media, Grande };
enum class Tema { Sistema, Claro, Escuro };
enum class CorDestaque { Windows, Trelvo };
enum class IdiomaConfig { Sistema, PtBr, En };
enum class ModoEsconder { Nunca, Sempre, Cobrindo };

// The texts of each enumeration, in declaration order.
template <typename E>
struct TextosEnum;
template <>
struct TextosEnum<ModoBarraWindows> {
    static constexpr std::array<std::string_view, 3> v{"manter", "auto", "oculta"};
};
template <>
struct TextosEnum<PosicaoBarra> {
    static constexpr std::array<std::string_view, 2> v{"topo", "base"};
};
template <>
struct TextosEnum<FormatoBarra> {
    static constexpr std::array<std::string_view, 2> v{"total", "pilula"};
};
template <>
struct TextosEnum<TamanhoBarra> {
    static constexpr std::array<std::string_view, 3> v{"pequena", "media", "grande"};
};
template <>
struct TextosEnum<Tema> {
    static constexpr std::array<std::string_view, 3> v{"sistema", "claro", "escuro"};
};
template <>
struct TextosEnum<CorDestaque> {
    static constexpr std::array<std::string_view, 2> v{"windows", "trelvo"};
};
template <>
struct TextosEnum<IdiomaConfig> {
    static constexpr std::array<std::string_view, 3> v{"sistema", "pt-BR", "en"};
};
template <>
struct TextosEnum<ModoEsconder> {
    static constexpr std::array<std::string_view, 3> v{"nunca", "sempre", "cobrindo"};
};

// How a record's field writes them.
template <typename E>
requires requires { TextosEnum<E>::v; }
constexpr auto textos_do_enum(std::type_identity<E>) { return TextosEnum<E>::v; }

template <typename E>
constexpr std::string_view texto_enum(E e) {
    return TextosEnum<E>::v[static_cast<std::size_t>(e)];
}

// Exact match, letter case included.
template <typename E>
constexpr std::optional<E> enum_de_texto(std::string_view t) {
    for (std::size_t i = 0; i < TextosEnum<E>::v.size(); ++i)
        if (TextosEnum<E>::v[i] == t) return static_cast<E>(i);
    return std::nullopt;
}

struct Cidade {
    std::string nome = "São Paulo";
    double latitude = -23.5329;
    double longitude = -46.6395;
    std::string pais = "BR";
    std::string regiao;
    std::string uf = "SP";  // written only when not empty
    bool operator==(const Cidade&) const = default;
};
constexpr auto campos_de(std::type_identity<Cidade>) {
    return registro<Cidade>("Cidade", campo("nome", &Cidade::nome), campo("latitude", &Cidade::latitude),
                            campo("longitude", &Cidade::longitude), campo("pais", &Cidade::pais),
                            campo("regiao", &Cidade::regiao), campo("uf", [](const Cidade& c) {
                                return SeHouver<std::string>{c.uf.empty() ? std::nullopt : std::optional(c.uf)};
                            }));
}
void to_json(Json& j, const Cidade& c);

struct GrupoApps {
    std::string id;
    std::string nome;
    std::vector<std::string> membros;
    bool operator==(const GrupoApps&) const = default;
};
constexpr auto campos_de(std::type_identity<GrupoApps>) {
    return registro<GrupoApps>("GrupoApps", campo("id", &GrupoApps::id), campo("nome", &GrupoApps::nome),
                               campo("membros", &GrupoApps::membros));
}
void to_json(Json& j, const GrupoApps& g);

// A pinned shortcut outside the system's pinned list; also fixar_janela's reply.
struct FixadoSolto {
    std::string nome;
    std::string atalho;
    std::string alvo;
    std::string app;
    bool operator==(const FixadoSolto&) const = default;
};
constexpr auto campos_de(std::type_identity<FixadoSolto>) {
    return registro<FixadoSolto>("FixadoSolto", campo("nome", &FixadoSolto::nome),
                                 campo("atalho", &FixadoSolto::atalho), campo("alvo", &FixadoSolto::alvo),
                                 campo("app", &FixadoSolto::app));
}
void to_json(Json& j, const FixadoSolto& f);

// "midia", "agenda", "ia-claude", "ia-codex", "desempenho", "volume", "clima", "relogio".
const std::vector<std::string>& widgets_padrao();

// Fields carry their JSON key names and are written in this order.
struct Configuracao {
    bool consentimentoRespondido = false;
    std::optional<bool> boasVindasConcluida = false;  // absent only between reading an old file and normalising
    bool widgetsIniciaisAutomaticos = false;          // written only when true
    std::optional<double> larguraMonitorBoasVindas;   // filled in by senders; never read back
    ModoBarraWindows barraWindows = ModoBarraWindows::Manter;
    PosicaoBarra posicao = PosicaoBarra::Topo;
    FormatoBarra formato = FormatoBarra::Total;
    TamanhoBarra tamanho = TamanhoBarra::Media;
    Tema tema = Tema::Sistema;
    CorDestaque corDestaque = CorDestaque::Windows;
    IdiomaConfig idioma = IdiomaConfig::Sistema;
    bool vidro = true;
    std::vector<std::string> widgets = widgets_padrao();
    std::vector<std::string> ordemApps;
    Cidade cidade;
    bool iniciarComWindows = false;
    std::map<std::string, Json> opcoesWidgets;  // sorted by widget id in byte order
    ModoEsconder esconderModo = ModoEsconder::Nunca;
    std::vector<GrupoApps> gruposApps;
    std::vector<FixadoSolto> fixadosSoltos;
    std::vector<std::string> fixadosOcultos;

    bool operator==(const Configuracao&) const = default;
};
constexpr auto campos_de(std::type_identity<Configuracao>) {
    using C = Configuracao;
    return registro<C>(
        "Configuracao", campo("consentimentoRespondido", &C::consentimentoRespondido),
        campo("boasVindasConcluida", &C::boasVindasConcluida),
        campo("widgetsIniciaisAutomaticos",
              [](const C& c) {
                  return SeHouver<bool>{c.widgetsIniciaisAutomaticos ? std::optional(true) : std::nullopt};
              }),
        campo("larguraMonitorBoasVindas", [](const C& c) { return SeHouver<double>{c.larguraMonitorBoasVindas}; }),
        campo("barraWindows", &C::barraWindows), campo("posicao", &C::posicao), campo("formato", &C::formato),
        campo("tamanho", &C::tamanho), campo("tema", &C::tema), campo("corDestaque", &C::corDestaque),
        campo("idioma", &C::idioma), campo("vidro", &C::vidro), campo("widgets", &C::widgets),
        campo("ordemApps", &C::ordemApps), campo("cidade", &C::cidade),
        campo("iniciarComWindows", &C::iniciarComWindows),
        campo("opcoesWidgets", [](const C& c) { return Json(c.opcoesWidgets); }),  // std::map: byte order
        campo("esconderModo", &C::esconderModo), campo("gruposApps", &C::gruposApps),
        campo("fixadosSoltos", &C::fixadosSoltos), campo("fixadosOcultos", &C::fixadosOcultos));
}
// The record as a JSON value, keys in writing order (the "config" event, the
// reply of ler_config, and config.json in config_para_json_bonito).
void to_json(Json& j, const Configuracao& c);

// The argument of salvar_boas_vindas; only ever read.
struct AjustesBoasVindas {
    std::optional<ModoBarraWindows> barraWindows;
    std::optional<PosicaoBarra> posicao;
    std::optional<TamanhoBarra> tamanho;
    std::optional<Cidade> cidade;
    std::optional<std::vector<std::string>> widgetsSugeridos;
    bool concluir = false;
};

Configuracao config_padrao();
Cidade cidade_padrao();

// Reads the whole text of config.json (a leading byte-order mark already
// removed). Errors describe the fault with its line and column.
Resultado<Configuracao> config_de_json(std::string_view texto);

// Reads config.json's text keeping every good field: a field of the wrong type
// or with an unknown value (or a protected key given twice) takes its default
// and is named in camposInvalidos, in the text's order. Only a text that is
// not a JSON object fails.
struct LeituraConfig {
    Configuracao config;
    std::vector<std::string> camposInvalidos;
};
Resultado<LeituraConfig> config_de_json_tolerante(std::string_view texto);

// Reads a record from an already parsed value (the argument of salvar_config)
// by the same rules.
Resultado<Configuracao> ler_config_recebida(const Json& valor);

// Reads the argument of salvar_boas_vindas. Other keys are ignored.
Resultado<AjustesBoasVindas> ler_ajustes_boas_vindas(const Json& valor);
// The same from raw text, where a key given twice is also an error.
Resultado<AjustesBoasVindas> ler_ajustes_boas_vindas_texto(std::string_view texto);

// Compact text: the "config" event and the reply of ler_config.
std::string config_para_json(const Configuracao& c);
// Pretty text as stored in config.json.
std::string config_para_json_bonito(const Configuracao& c);

// Fills in the welcome state of files written before it existed.
void normalizar_config(Configuracao& c);
// The widget "ia" became "ia-claude" and "ia-codex".
void migrar_widget_ia(Configuracao& c);

// The data folder joined with config.json; none when there is no data folder.
// Creates nothing.
std::optional<std::filesystem::path> caminho_config();

// The largest config.json read, and so the largest written. What the page
// lets a user type is the bulk: 30 notes of 20,000 UTF-16 units, each unit at
// most 6 bytes once written (a control character as \u00XX; CJK takes 3),
// 3.6 MB, and 200 tasks of 1,000 units, 1.2 MB; the rest is a few KiB.
// A larger file is set aside as unreadable; a larger record is not saved.
inline constexpr std::uintmax_t kMaiorConfig = 8u << 20;
// Why a record over kMaiorConfig was not saved; gravar_config refuses with it
// as a TipoDeErro::limite, the kind the page shows its own words for.
std::string config_grande_demais();
// A bad config.json is set aside (por_de_lado) as config.json.corrompido, then
// config.json.corrompido.2 and on.

// What a start did to a config.json it could not take whole.
struct DesfechoCarga {
    std::vector<std::string> camposInvalidos;    // fields that took their default
    std::optional<std::filesystem::path> copia;  // where the user's file was set aside
    bool ilegivel = false;                       // the whole file was unreadable: every field took its default
};

// The record to start with; never fails (see config.cpp for the outcomes).
Configuracao carregar_config();
Configuracao carregar_config(DesfechoCarga& desfecho);

// Writes the record to config.json through a uniquely named temporary file;
// success or the system's error text. A record the reader would refuse (over
// kMaiorConfig, or nested too deep) is refused with the reason, nothing written.
Status gravar_config(const Configuracao& c);

}  // namespace trelvo::nucleo
