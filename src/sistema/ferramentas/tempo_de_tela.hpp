#pragma once
// Screen time: a sampler that every 5 s credits 5 s to the program of the
// window in front while the user is at the machine, keeps the totals per day
// (7 days) and per hour (2 days) in memory and in tempo-de-tela.json, and
// answers tempo_de_tela.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/ferramentas.hpp"

namespace trelvo::sistema {

inline constexpr std::chrono::seconds kPassoTempoDeTela{5};
inline constexpr std::uint64_t kOciosoMaximoMs = 120000;
// The history holds a few numbers a day: a larger file is set aside unread.
inline constexpr std::uintmax_t kMaiorTempoDeTela = 4u << 20;

// The local date and hour of an instant.
struct HoraLocal {
    std::string dia;  // 2025-03-14
    int hora = 0;     // 0..23
};
HoraLocal hora_local(std::chrono::system_clock::time_point t);

// The history as the file keeps it.
struct RegistroTempoDeTela {
    std::map<std::string, std::map<std::string, std::uint64_t>> dias;
    std::map<std::string, std::vector<std::uint64_t>> horas;
};

// None when the text is not a valid record: dias required, horas optional,
// other keys ignored, a repeated key, a negative, fractional or non-number
// value or anything around the object making it unreadable.
std::optional<RegistroTempoDeTela> ler_registro_tempo_de_tela(std::string_view texto);
std::string escrever_registro_tempo_de_tela(const RegistroTempoDeTela& r);

// The reply of tempo_de_tela: today's total and programs (most used first),
// each kept day's total and today's hours.
struct UsoDeApp {
    std::string nome;
    std::uint64_t segundos = 0;
};
struct RespostaTempoDeTela {
    std::uint64_t total = 0;
    std::vector<UsoDeApp> apps;
    std::vector<std::pair<std::string, std::uint64_t>> dias;
    std::vector<std::uint64_t> horas;
    int horaAgora = 0;
};
constexpr auto campos_de(std::type_identity<UsoDeApp>) {
    return nucleo::registro<UsoDeApp>("UsoDeApp", nucleo::campo("nome", &UsoDeApp::nome),
                                      nucleo::campo("segundos", &UsoDeApp::segundos));
}
constexpr auto campos_de(std::type_identity<RespostaTempoDeTela>) {
    return nucleo::registro<RespostaTempoDeTela>(
        "TempoDeTela", nucleo::campo("total", &RespostaTempoDeTela::total, "Today's seconds."),
        nucleo::campo("apps", &RespostaTempoDeTela::apps, "Today's programs, most used first."),
        nucleo::campo("dias", &RespostaTempoDeTela::dias, "[day key, seconds], ascending."),
        nucleo::campo("horas", &RespostaTempoDeTela::horas, "Today's seconds per hour, 0 to 23."),
        nucleo::campo("horaAgora", &RespostaTempoDeTela::horaAgora, "The hour now, 0 to 23."));
}
void to_json(nucleo::Json& j, const UsoDeApp& u);
void to_json(nucleo::Json& j, const RespostaTempoDeTela& r);

// The name credited for a program path: the last component without a final
// ".exe" or ".EXE", bytes outside UTF-8 replaced by U+FFFD; empty when
// nothing is left.
std::string nome_do_programa(std::string_view caminho);

class TempoDeTela {
public:
    struct Opcoes {
        std::filesystem::path arquivo;  // tempo-de-tela.json
        std::uint32_t pid_proprio = 0;
        std::function<HoraLocal(std::chrono::system_clock::time_point)> local = hora_local;
        // Off where the caller takes the samples itself through amostrar()
        // over a fake clock: a thread on that clock would race it.
        bool thread = true;
    };
    TempoDeTela(plataforma::PrimeiroPlano& fonte, nucleo::Relogio& relogio, Opcoes op);
    ~TempoDeTela();
    TempoDeTela(const TempoDeTela&) = delete;
    TempoDeTela& operator=(const TempoDeTela&) = delete;

    // Switches sampling on or off; switching off saves what is pending. The
    // sampler thread starts with the first switch-on.
    void ligar(bool ligar);
    bool ligado();
    // Stops the sampler thread and joins it after a last save; later
    // switch-ons only keep the state (exit steps).
    void parar();

    // The reply of tempo_de_tela; apagar wipes the history first.
    nucleo::Json consultar(bool apagar);

    // One sample now, as the thread takes it when its time comes (tests drive
    // this with their fake clock and foreground).
    void amostrar();

private:
    void executar();
    void amostrar_travado();  // m_ held
    void carregar_travado();  // m_ held
    void gravar_travado();    // m_ held

    plataforma::PrimeiroPlano& fonte_;
    nucleo::Relogio& relogio_;
    Opcoes op_;
    std::mutex m_;
    std::condition_variable cv_;
    RegistroTempoDeTela reg_;
    bool carregado_ = false;
    bool ilegivel_no_lugar_ = false;  // an unreadable file that could not be set aside: never saved over
    std::optional<std::chrono::steady_clock::time_point> proximo_tique_;
    std::uint32_t tiques_pendentes_ = 0;
    nucleo::Trabalhador trabalhador_{"tempo-de-tela", "sistema"};
};

std::optional<std::filesystem::path> caminho_tempo_de_tela();

}  // namespace trelvo::sistema
