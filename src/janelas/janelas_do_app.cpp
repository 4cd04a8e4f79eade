#include "janelas/janelas_do_app.hpp"

#include "janelas/atalhos_do_app.hpp"
#include "janelas/icones.hpp"
#include "nucleo/log.hpp"
#include "nucleo/texto.hpp"
#include "plataforma/texto_unicode.hpp"

namespace trelvo::janelas {

using plataforma::AlvoDeLancamento;

std::optional<AlvoDeLancamento> alvo_do_fixado(std::string_view atalho) {
    if (atalho.starts_with(kPastaDeApps)) {
        const auto id = atalho.substr(kPastaDeApps.size());
        if (id.empty()) return std::nullopt;
        return AlvoDeLancamento{AlvoDeLancamento::Tipo::aplicativo, std::string(id)};
    }
    if (!atalho.starts_with('/')) return std::nullopt;
    if (nucleo::termina_com_sem_caixa_ascii(atalho, ".desktop"))
        return AlvoDeLancamento{AlvoDeLancamento::Tipo::atalho, std::string(atalho)};
    return AlvoDeLancamento{AlvoDeLancamento::Tipo::programa, std::string(atalho)};
}

std::optional<nucleo::MotivoDeNaoAbrir> motivo_do_fixado(std::string_view atalho, bool fixado,
                                                         const plataforma::Lancamento& lancamento) {
    using M = nucleo::MotivoDeNaoAbrir;
    if (lancamento.lancou) {
        if (lancamento.valor > 32) return std::nullopt;
        return M::falhou;
    }
    if (!fixado) return M::desafixado;
    if (atalho.starts_with(kPastaDeApps) || lancamento.valor == plataforma::kProgramaAusente)
        return M::app_desconhecido;
    if (nucleo::termina_com_sem_caixa_ascii(atalho, ".desktop")) return M::nao_e_atalho;
    return M::nao_e_programa;
}

std::optional<AlvoDeLancamento> alvo_da_nova_janela(const JanelaAberta& j) {
    if (!j.app.empty()) return AlvoDeLancamento{AlvoDeLancamento::Tipo::aplicativo, j.app};
    if (j.exe.starts_with('/')) return AlvoDeLancamento{AlvoDeLancamento::Tipo::programa, j.exe};
    return std::nullopt;
}

namespace {

void fim_precoce(const EstadoJanelas& estado, const plataforma::FimPrecoce& fim, const AoFixadoEncerrado& avisar) {
    const EstadoBarra e = estado.copiar();
    for (const auto& f : e.fixados) {
        const auto alvo = alvo_do_fixado(f.atalho);
        if (!alvo || *alvo != fim.alvo) continue;
        // A window of it is on show: it started (another instance took over, say).
        if (!janelas_do_fixado(e, f, plataforma::minusculas).empty()) continue;
        nucleo::registrar_aviso_uma_vez("fim-precoce:" + f.atalho, "janelas",
                                        f.atalho + " terminou logo ao iniciar, sem janela (" + fim.como + ")");
        if (avisar) avisar(f.atalho, nucleo::palavra_de(nucleo::MotivoDeNaoAbrir::encerrou));
    }
}

}  // namespace

JanelasDoApp::JanelasDoApp(std::shared_ptr<plataforma::JanelasDoSistema> sistema, EstadoJanelas& estado,
                           std::shared_ptr<plataforma::Lancador> lancador, AoFixadoEncerrado ao_encerrar)
    : s_(std::move(sistema)), estado_(estado), lancador_(std::move(lancador)) {
    if (lancador_)
        lancador_->ao_fim_precoce(
            [&estado, f = std::move(ao_encerrar)](const plataforma::FimPrecoce& fim) { fim_precoce(estado, fim, f); });
}

JanelasDoApp::~JanelasDoApp() {
    if (lancador_) lancador_->ao_fim_precoce(nullptr);
}

plataforma::Lancamento JanelasDoApp::abrir_nova_janela(nucleo::IdJanela id) {
    const EstadoBarra e = estado_.copiar();
    for (const auto& j : e.janelas) {
        if (j.id != id) continue;
        const auto alvo = alvo_da_nova_janela(j);
        return alvo ? lancador_->lancar(*alvo) : plataforma::Lancamento{};
    }
    return {};
}

plataforma::Lancamento JanelasDoApp::abrir_fixado_conhecido(std::string_view atalho) {
    const EstadoBarra e = estado_.copiar();
    for (const auto& f : e.fixados) {
        if (f.atalho != atalho) continue;  // byte for byte: another case is another pin
        const auto alvo = alvo_do_fixado(f.atalho);
        return alvo ? lancador_->lancar(*alvo) : plataforma::Lancamento{};
    }
    return {};
}

}  // namespace trelvo::janelas
