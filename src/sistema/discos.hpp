#pragma once
// The `discos` command: fixed volumes with their space and how fast each
// loses free space, from a history of one reading per volume per local day
// kept in discos-historico.json.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/relogio.hpp"
#include "plataforma/medidores.hpp"

namespace trelvo::sistema {

struct Disco {
    std::string letra;  // the mount point stands for the drive letter
    std::string nome;   // the volume label, empty without one
    std::uint64_t livre = 0;
    std::uint64_t total = 0;
    std::optional<double> perdaPorDia;  // bytes of free space lost per day
    std::uint32_t diasDeHistorico = 0;
};

// The page's record; a list of disks is an array (nucleo::Json(discos)).
constexpr auto campos_de(std::type_identity<Disco>) {
    return nucleo::registro<Disco>(
        "Disco",
        nucleo::campo("letra", &Disco::letra, "The drive: a letter and a colon on Windows, the mount point elsewhere."),
        nucleo::campo("nome", &Disco::nome), nucleo::campo("livre", &Disco::livre),
        nucleo::campo("total", &Disco::total),
        nucleo::campo("perdaPorDia", &Disco::perdaPorDia,
                      "Bytes of free space lost per day; negative when it grows; null without enough days."),
        nucleo::campo("diasDeHistorico", &Disco::diasDeHistorico));
}
void to_json(nucleo::Json& j, const Disco& d);

// Local date (2026-12-13) → free bytes that day; keys ascending.
using MapaDeDias = std::map<std::string, std::uint64_t>;
// Volume → its days.
using HistoricoDiscos = std::map<std::string, MapaDeDias>;

inline constexpr std::size_t kDiasGuardados = 90;
inline constexpr std::size_t kPontosDaEstimativa = 30;
// 90 days of one number per volume: a larger history file is set aside unread.
inline constexpr std::uintmax_t kMaiorHistoricoDiscos = 1u << 20;

// Days since 1970-01-01 of a year-month-day key; none when the key is not
// three integers joined by "-".
std::optional<std::int64_t> numero_do_dia(std::string_view chave);

struct PontoDoHistorico {
    std::int64_t dia;
    std::uint64_t livre;
};
// From the newest date back, at most kPontosDaEstimativa entries looked at;
// keys that are no date are skipped but still counted.
std::vector<PontoDoHistorico> ponto_do_historico_discos(const MapaDeDias& dias);

// The negated least-squares slope of free bytes over days; none with fewer
// than three points or all on one day.
std::optional<double> perda_por_dia(const MapaDeDias& dias);

// The local date of an instant, as the day maps' keys write it.
std::string chave_do_dia(std::chrono::system_clock::time_point t);

std::string historico_para_json(const HistoricoDiscos& h);
// The file's text; an error when it is not a history (not UTF-8 or JSON, no
// "discos" object, a day's value that is not a whole number of bytes).
nucleo::Resultado<HistoricoDiscos> historico_de_json(std::string_view texto);

// data folder/discos-historico.json; creates nothing.
std::optional<std::filesystem::path> caminho_historico_discos();

class ServicoDiscos {
public:
    static constexpr std::chrono::seconds kIntervaloDeGravacao{600};

    ServicoDiscos(plataforma::LeitorDiscos& leitor, nucleo::Relogio& relogio,
                  std::function<std::optional<std::filesystem::path>()> caminho = caminho_historico_discos)
        : leitor_(leitor), relogio_(relogio), caminho_(std::move(caminho)) {}

    std::vector<Disco> ler_discos();

private:
    struct Lido {
        HistoricoDiscos historico;
        // Present but not a history (or past kMaiorHistoricoDiscos): the file
        // is set aside before it is replaced, never saved over.
        bool ilegivel = false;
        std::string motivo;
    };

    Lido ler_arquivo_historico(const std::optional<std::filesystem::path>& caminho);
    void gravar(const std::optional<std::filesystem::path>& caminho, const HistoricoDiscos& h, const Lido& lido);

    plataforma::LeitorDiscos& leitor_;
    nucleo::Relogio& relogio_;
    std::function<std::optional<std::filesystem::path>()> caminho_;

    std::mutex m_gravacao_;
    std::optional<std::chrono::steady_clock::time_point> ultima_tentativa_;
};

}  // namespace trelvo::sistema
