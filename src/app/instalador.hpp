#pragma once
// The installer hand-off: before files are replaced, every running copy is
// asked to close and waited for, then the guardians, then the taskbar is
// given back if nobody else will.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "barra/barra_windows/barra_windows.hpp"
#include "nucleo/resultado.hpp"
#include "plataforma/mensagens.hpp"
#include "plataforma/processos.hpp"

namespace trelvo::app {

inline constexpr std::string_view kMensagemFecharParaInstalador = "Trelvo.fechar-para-instalador";
inline constexpr std::chrono::milliseconds kEsperaPorCopia{10000};

// Finds the other processes running the file at caminho, asks each to close
// when postar is on, and waits for each at most kEsperaPorCopia. True when
// every one ended in time; an error text when the process table can't be read.
nucleo::Resultado<bool> encerrar_processos_do_exe(const std::filesystem::path& caminho, bool postar,
                                                  std::uint32_t mensagem, plataforma::Processos& processos,
                                                  plataforma::MensagensJanelas& mensagens);

struct DependenciasInstalador {
    plataforma::Processos& processos;
    plataforma::MensagensJanelas& mensagens;
    barra::BarraWindows& barra;
    // True when another copy holds the single-instance lock (taking it otherwise).
    std::function<bool()> outra_copia_rodando;
};

// True on success; the mode ends with 0 for true and 1 for false.
bool fechar_para_instalador(DependenciasInstalador dep);

}  // namespace trelvo::app
