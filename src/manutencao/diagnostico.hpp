#pragma once
// The support report: a system section, twelve main settings and the tail of
// the log, redacted line by line and written to a new file in the data
// folder that never replaces an earlier report.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "aplicacao/idioma.hpp"
#include "nucleo/config.hpp"
#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"
#include "plataforma/sistema_operacional.hpp"

namespace trelvo::manutencao {

inline constexpr std::size_t kLinhasDoLogNoRelatorio = 300;

struct MonitorPrincipal {
    int largura_px = 0;
    int altura_px = 0;
    double escala = 1.0;
};

// Where the report's facts come from; every source may fail on its own.
struct FontesDoDiagnostico {
    std::string nome_produto;
    std::string versao_app;
    std::function<std::optional<std::filesystem::path>()> pasta_de_dados;
    std::function<aplicacao::IdiomaWindows()> ler_idioma;
    std::function<plataforma::DadosDoSistema()> sistema;
    std::function<std::optional<MonitorPrincipal>()> monitor_principal;
    std::function<std::chrono::system_clock::time_point()> agora;
};

// Whether the support report shows a stored setting. It shows how the bar
// looks and behaves; what names the user's things (widgets, apps, pins, the
// city, per-widget options that may hold an account) stays out.
enum class NoRelatorio : std::uint8_t { Mostra, Fora };

struct ChaveNoRelatorio {
    std::string_view chave;
    NoRelatorio no_relatorio;
};

// Every key the configuration's writer puts, in its order, each declared
// shown or left out.
std::span<const ChaveNoRelatorio> chaves_no_relatorio();

// The settings summary of a record as the configuration's writer puts it:
// the keys declared shown, in the record's order. A key declared nowhere (a
// setting added to the writer and not classified yet) stays out.
nucleo::Json resumo_da_gravada(const nucleo::Json& gravada);

// The twelve settings, in the report's order: the writer's record through
// resumo_da_gravada; a welcome never answered counts as done once the
// consent was.
nucleo::Json resumo_config(const nucleo::Configuracao& c);

// "pt-BR" or "en": the interface language the configuration's idioma gives.
std::string idioma_da_interface(nucleo::IdiomaConfig idioma, const aplicacao::IdiomaWindows& sistema);

// The system section: app, windows (the operating system) and the primary monitor.
nucleo::Json info_sistema(const FontesDoDiagnostico& f, nucleo::IdiomaConfig idioma);

// The last `n` lines of the log's bytes (UTF-8 repaired), joined by line feeds.
std::string cauda_do_log(std::string_view bytes, std::size_t n = kLinhasDoLogNoRelatorio);

// The report text before redaction.
std::string montar_relatorio(const nucleo::Json& sistema, const nucleo::Json& resumo, std::string_view cauda);

// diagnostico-2025-03-07T09-05-02Z.txt, or with "-<n>" before ".txt" for n > 0.
std::string nome_do_relatorio(std::chrono::system_clock::time_point t, unsigned long long contador);

// Creates a new file in the folder under the first free name and writes the
// text; an earlier report is never touched. The file's path.
nucleo::Resultado<std::filesystem::path> gravar_relatorio(const std::filesystem::path& pasta, std::string_view texto,
                                                          std::chrono::system_clock::time_point t);

// The whole report from a summary and language already copied out of the
// configuration: gathers, reads the log under the log's lock, redacts, writes.
nucleo::Resultado<std::filesystem::path> gerar_diagnostico(const FontesDoDiagnostico& f, const nucleo::Json& resumo,
                                                           nucleo::IdiomaConfig idioma);

}  // namespace trelvo::manutencao
