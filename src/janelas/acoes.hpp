#pragma once
// The window commands the page calls on its app pieces: activate or
// minimise, focus, close, end task, and pinning a dropped path or a running
// window. Pure over the window facility, the process facility, the
// application catalogue and a folder, so tests drive them with fakes.
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "janelas/estado_barra.hpp"
#include "nucleo/resultado.hpp"
#include "plataforma/aplicativos.hpp"
#include "plataforma/janelas_atalho.hpp"
#include "plataforma/tarefas.hpp"

namespace trelvo::janelas {

// A minimised window comes back and to the front; the window last in front
// minimises (and is forgotten, so that the next call activates it again);
// any other comes to the front. Nothing when it is not a window.
void ativar_janela(plataforma::JanelasAtalho& w, std::atomic<nucleo::IdJanela>& ultima_em_frente, nucleo::IdJanela id);

// A listed window comes back and to the front and is remembered; then the
// current panel closes, listed or not.
void focar_janela(plataforma::JanelasAtalho& w, const std::function<void()>& fechar_painel, nucleo::IdJanela id);

// A listed window is asked to close.
void fechar_janela(plataforma::JanelasAtalho& w, nucleo::IdJanela id);

// What became of an end-task request (logged; the page gets null).
enum class FimDeEncerrar { nao_listada, sem_processo, protegido, sumiu, outro_programa, falhou, encerrada };
std::string_view texto_do_fim(FimDeEncerrar f);

// Executables never ended from the bar (file name, lower case): the
// system's, the desktop session's and this program's own.
bool executavel_protegido(std::string_view nome_minusculo);

// A listed window's process is ended, unless it is this program, init, the
// window manager or a protected executable, and only while it still runs
// the executable that was checked.
FimDeEncerrar encerrar_tarefa(plataforma::JanelasAtalho& w, plataforma::Tarefas& t, nucleo::IdJanela id);

// Error texts of fixar_caminho.
inline constexpr std::string_view kCaminhoVazio = "caminho vazio";
inline constexpr std::string_view kSoApp = "só app";
inline constexpr std::string_view kSemPastaDeFixados = "sem pasta de fixados";
inline constexpr std::string_view kSemNome = "sem nome";
inline constexpr std::string_view kCaminhoRelativo = "caminho relativo recusado";
inline constexpr std::string_view kCaminhoDeRede = "caminho de rede recusado";
inline constexpr std::string_view kCaminhoDeDispositivo = "caminho de dispositivo recusado";
inline constexpr std::string_view kArquivoAusente = "arquivo não encontrado";

// Pins a dropped path: a desktop entry is copied into the pinned folder, a
// program gets a new entry there that starts it; each replaces the pin of
// the same name, so dropping a program twice leaves one pin. Only an existing local
// regular file given by an absolute path is taken. "shell:AppsFolder\..."
// only asks for the pins to be read again, as every success does.
nucleo::Status fixar_caminho(std::string_view caminho, const std::optional<std::filesystem::path>& pasta,
                             std::atomic<bool>& reler_fixados);

// A desktop entry that starts the program at `programa` in its folder.
std::string entrada_do_programa(std::string_view nome, const std::filesystem::path& programa);

// A running window as pinning takes it.
struct JanelaAFixar {
    std::string nome;                     // the name its piece shows
    std::string app;                      // the identity the window list resolved; empty when none
    std::filesystem::path entrada;        // that application's installed launcher; empty when none
    std::string nome_do_app;              // the launcher's name
    std::vector<std::string> argumentos;  // its process's command line; empty when unreadable
    std::string programa;                 // its process's program; empty when unknown
    std::string classe;                   // its class name; empty when none
};

// Error texts of fixar_janela.
inline constexpr std::string_view kJanelaNaoListada = "janela não listada";
inline constexpr std::string_view kSemPrograma = "sem programa";

// Window `id` of the published list with its launcher and command line;
// none when the list doesn't hold it. `nome` is the name its piece shows.
std::optional<JanelaAFixar> janela_a_fixar(const EstadoBarra& estado, nucleo::IdJanela id, std::string_view nome,
                                           plataforma::LeitorDeJanelas& leitor,
                                           plataforma::CatalogoDeAplicativos& catalogo,
                                           const std::function<std::vector<std::string>(std::uint32_t)>& linha);

// Pins a running window by its own launcher: its application's installed
// entry, copied into the pinned folder under the application's identity
// (nothing is copied when it already lives there); without one, a new entry
// that runs the window's command line and names its class, so the window
// list finds the window's application in it. The file of the same name is
// replaced. Answers the pin as the page keeps it: its `app` is the one the
// window has now, so the new piece gathers the window at once.
nucleo::Resultado<Fixado> fixar_janela(const JanelaAFixar& janela, const std::optional<std::filesystem::path>& pasta,
                                       std::atomic<bool>& reler_fixados);

}  // namespace trelvo::janelas
