#include "aplicacao/acoes_config.hpp"

#include <mutex>

#include "nucleo/log.hpp"

namespace trelvo::aplicacao {

namespace {

void ausente(std::string_view chave = "acoes-config", std::string_view origem = "bandeja") {
    nucleo::registrar_aviso_uma_vez(chave, origem, std::string(kIndisponivel));
}

std::mutex m_acoes;
std::shared_ptr<AcoesDeConfig>& acoes_instaladas() {
    static std::shared_ptr<AcoesDeConfig> a;
    return a;
}

}  // namespace

void AcoesDeConfigAusentes::preparar_painel_reserva(casca::Aplicacao&, std::chrono::milliseconds) {
    ausente("painel-reserva", "painel");
}

nucleo::Status AcoesDeConfigAusentes::abrir_janela_config(casca::Aplicacao&, bool) {
    ausente();
    return nucleo::erro(std::string(kIndisponivel));
}

void AcoesDeConfigAusentes::abrir_config_com_foco(casca::Aplicacao&) {
    ausente();
    abrindo_config().store(false);
}

std::shared_ptr<AcoesDeConfig> acoes_de_config() {
    std::lock_guard lk(m_acoes);
    if (!acoes_instaladas()) acoes_instaladas() = std::make_shared<AcoesDeConfigAusentes>();
    return acoes_instaladas();
}

void definir_acoes_de_config(std::shared_ptr<AcoesDeConfig> acoes) {
    std::lock_guard lk(m_acoes);
    acoes_instaladas() = std::move(acoes);
}

std::atomic<bool>& abrindo_config() {
    static std::atomic<bool> a{false};
    return a;
}

}  // namespace trelvo::aplicacao
