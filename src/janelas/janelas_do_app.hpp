#pragma once
// The window facility the shortcut commands act through: the system's
// windows, the published window list and the launcher together. The
// dispatcher's agir_por_atalho and nova_janela run over it unchanged.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "janelas/estado_barra.hpp"
#include "nucleo/despacho/motivos.hpp"
#include "plataforma/janelas_atalho.hpp"
#include "plataforma/lancador.hpp"

namespace trelvo::janelas {

// What launching a pin runs: an installed application for
// "shell:AppsFolder\<id>", the launcher file itself for an absolute path
// ending in ".desktop", the program for another absolute path; none for
// anything else.
std::optional<plataforma::AlvoDeLancamento> alvo_do_fixado(std::string_view atalho);

// Why a press on a pin started nothing, one of the words abrir_fixado
// answers (kMotivosDoFixado): desafixado (no pin has this shortcut any more),
// app_desconhecido (no installed application has that identity, or the
// launcher's program is not installed), nao_e_atalho (the file is gone or is
// not a launcher), nao_e_programa (the path is not a program one may run),
// falhou (it exists but could not be started); none when it started.
// `fixado`: a pin with exactly this shortcut is in the published list.
std::optional<nucleo::MotivoDeNaoAbrir> motivo_do_fixado(std::string_view atalho, bool fixado,
                                                         const plataforma::Lancamento& lancamento);

// What a new window of a listed window's application runs: its installed
// application when it has one, else its own executable; none when neither
// is known (nothing else is ever launched in its place).
std::optional<plataforma::AlvoDeLancamento> alvo_da_nova_janela(const JanelaAberta& janela);

// A pin whose program ended with a failure right after it started, while no
// window of the pin is listed: its shortcut, and the word the page says it
// with ("encerrou").
using AoFixadoEncerrado = std::function<void(const std::string& atalho, std::string_view motivo)>;

class JanelasDoApp final : public plataforma::JanelasAtalho {
public:
    // `ao_encerrar` hears of the pins the launcher's programs did not start
    // (each also logged once at "aviso").
    JanelasDoApp(std::shared_ptr<plataforma::JanelasDoSistema> sistema, EstadoJanelas& estado,
                 std::shared_ptr<plataforma::Lancador> lancador, AoFixadoEncerrado ao_encerrar = {});
    ~JanelasDoApp() override;
    JanelasDoApp(const JanelasDoApp&) = delete;
    JanelasDoApp& operator=(const JanelasDoApp&) = delete;

    nucleo::IdJanela janela_da_frente() override { return s_->janela_da_frente(); }
    bool e_janela(nucleo::IdJanela j) override { return s_->e_janela(j); }
    bool minimizada(nucleo::IdJanela j) override { return s_->minimizada(j); }
    void minimizar(nucleo::IdJanela j) override { s_->minimizar(j); }
    void restaurar(nucleo::IdJanela j) override { s_->restaurar(j); }
    bool trazer_para_frente(nucleo::IdJanela j) override { return s_->trazer_para_frente(j); }
    nucleo::IdJanela proxima_na_ordem_z(nucleo::IdJanela j) override { return s_->proxima_na_ordem_z(j); }
    std::uint32_t processo_da_janela(nucleo::IdJanela j) override { return s_->processo_da_janela(j); }
    nucleo::IdJanela janela_do_shell() override { return s_->janela_do_shell(); }
    std::uint32_t processo_atual() override { return s_->processo_atual(); }
    std::uint8_t teclas_super() override { return s_->teclas_super(); }
    bool janela_alternavel(nucleo::IdJanela j, std::uint32_t proprio) override {
        return s_->janela_alternavel(j, proprio);
    }
    void fechar(nucleo::IdJanela j) override { s_->fechar(j); }
    std::uint32_t processo_do_gerenciador() override { return s_->processo_do_gerenciador(); }

    bool janela_listada(nucleo::IdJanela j) override { return estado_.janela_listada(j); }
    void lembrar_janela_ativa(nucleo::IdJanela j) override { estado_.ultima_janela_em_frente.store(j); }
    plataforma::Lancamento abrir_nova_janela(nucleo::IdJanela j) override;
    plataforma::Lancamento abrir_fixado_conhecido(std::string_view atalho) override;

private:
    std::shared_ptr<plataforma::JanelasDoSistema> s_;
    EstadoJanelas& estado_;
    std::shared_ptr<plataforma::Lancador> lancador_;
};

}  // namespace trelvo::janelas
