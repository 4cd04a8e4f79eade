#pragma once
// The window commands the page calls on its app pieces: activate or
// minimise, focus, close, end task, and pinning a dropped path. Pure over
// the window facility, the process facility and a folder, so tests drive
// them with fakes.
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/resultado.hpp"
#include "plataforma/janelas_atalho.hpp"
#include "plataforma/tarefas.hpp"

namespace trelvo {

// A minimised window comes back and to the front; the window last in front
// minimises (and is forgotten, so that the next call activates it again);
// any other comes to the front. Nothing when it is not a window.
void ativar_janela(plataforma::JanelasAtalho& w, std::atomic<IdJanela>& ultima_em_frente, IdJanela id);

// A listed window comes back and to the front and is remembered; then the
// current panel closes, listed or not.
void focar_janela(plataforma::JanelasAtalho& w, const std::function<void()>& fechar_painel, IdJanela id);

// A listed window is asked to close.
void fechar_janela(plataforma::JanelasAtalho& w, IdJanela id);

// What became of an end-task request (logged; the page gets null).
enum class FimDeEncerrar { nao_listada, sem_processo, protegido, sumiu, outro_programa, falhou, encerrada };
std::string_view texto_do_fim(FimDeEncerrar f);

// Executables never ended from the bar (file name, lower case): the
// system's, the desktop session's and this program's own.
bool executavel_protegido(std::string_view nome_minusculo);

// A listed window's process is ended, unless it is this program, init, the
// window manager or a protected executable, and only while it still runs
// the executable that was checked.
FimDeEncerrar encerrar_tarefa(plataforma::JanelasAtalho& w, plataforma::Tarefas& t, IdJanela id);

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
// program gets a new entry there that starts it; each under a name no pin
// has yet (an existing pin is never replaced). Only an existing local
// regular file given by an absolute path is taken. "shell:AppsFolder\..."
// only asks for the pins to be read again, as every success does.
Status fixar_caminho(std::string_view caminho, const std::optional<std::filesystem::path>& pasta,
                     std::atomic<bool>& reler_fixados);

// A desktop entry that starts the program at `programa` in its folder.
std::string entrada_do_programa(std::string_view nome, const std::filesystem::path& programa);

}  // namespace trelvo
