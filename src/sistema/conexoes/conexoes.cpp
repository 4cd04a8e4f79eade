#include "sistema/conexoes/conexoes.hpp"

#include <algorithm>

#include "nucleo/log.hpp"

namespace trelvo::sistema {

using plataforma::EstadoDeRadio;
using plataforma::TipoDeRadio;

int barras_de_sinal(int forca) { return std::clamp((forca + 19) / 20, 0, 5); }

std::optional<bool> estado_dos_radios(const std::vector<plataforma::Radio>& radios, TipoDeRadio tipo) {
    bool algum = false;
    for (const auto& r : radios) {
        if (r.tipo != tipo) continue;
        if (r.estado == EstadoDeRadio::ligado) return true;
        algum = true;
    }
    if (!algum) return std::nullopt;
    return false;
}

std::optional<RedeAtual> rede_atual(const std::optional<plataforma::PerfilDeRede>& perfil) {
    if (!perfil) return std::nullopt;
    RedeAtual r;
    r.internet = perfil->internet;
    if (perfil->forca) r.sinal = barras_de_sinal(*perfil->forca);
    if (perfil->sem_fio && perfil->ssid && !perfil->ssid->empty()) {
        r.tipo = TipoDeRede::wifi;
        r.nome = *perfil->ssid;
        return r;
    }
    r.nome = perfil->nome.value_or("");
    if (perfil->sem_fio) {
        r.tipo = TipoDeRede::wifi;
    } else {
        r.tipo = perfil->movel.value_or(false) ? TipoDeRede::outra : TipoDeRede::cabo;
        r.sinal.reset();
    }
    return r;
}

void to_json(nucleo::Json& j, const RedeAtual& r) { nucleo::escrever_registro(j, r); }

void to_json(nucleo::Json& j, const Conexoes& c) { nucleo::escrever_registro(j, c); }

ConexoesDoSistema::ConexoesDoSistema(std::shared_ptr<plataforma::Radios> radios, std::shared_ptr<plataforma::Rede> rede,
                                     std::shared_ptr<plataforma::AjustesDoSistema> ajustes)
    : radios_(std::move(radios)), rede_(std::move(rede)), ajustes_(std::move(ajustes)) {}

Conexoes ConexoesDoSistema::ler_conexoes() {
    const auto radios = radios_->listar();
    Conexoes c;
    c.wifi = estado_dos_radios(radios, TipoDeRadio::wifi);
    c.bluetooth = estado_dos_radios(radios, TipoDeRadio::bluetooth);
    c.rede = rede_atual(rede_->perfil_de_internet());
    return c;
}

std::optional<bool> ConexoesDoSistema::estado_modo_aviao() {
    const auto radios = radios_->listar();
    if (radios.empty()) return std::nullopt;
    return std::none_of(radios.begin(), radios.end(), [](const auto& r) { return r.estado == EstadoDeRadio::ligado; });
}

bool ConexoesDoSistema::acesso_aos_radios() {
    std::call_once(acesso_pedido_, [&] { acesso_ = radios_->pedir_acesso(); });
    return acesso_;
}

nucleo::Resultado<Conexoes> ConexoesDoSistema::definir_radio(std::string_view qual, bool ligar) {
    TipoDeRadio tipo;
    if (qual == "wifi") tipo = TipoDeRadio::wifi;
    else if (qual == "bluetooth") tipo = TipoDeRadio::bluetooth;
    else return nucleo::erro(std::string(kRadioDesconhecido));
    if (!acesso_aos_radios()) return nucleo::erro(std::string(kRadioRecusado));
    for (const auto& r : radios_->listar()) {
        if (r.tipo != tipo) continue;
        // Radios switched before a failure stay switched.
        if (const nucleo::Status s = radios_->definir(r, ligar); !s) return s.falha();
    }
    return ler_conexoes();
}

nucleo::Resultado<std::optional<bool>> ConexoesDoSistema::definir_modo_aviao(std::optional<bool> ligar) {
    if (!ligar) return estado_modo_aviao();
    if (!acesso_aos_radios()) return nucleo::erro(std::string(kRadiosRecusados));
    for (const auto& r : radios_->listar())
        if (const nucleo::Status s = radios_->definir(r, !*ligar); !s)
            nucleo::registrar_log("aviso", "sistema", "modo avião: um rádio não mudou: " + s.erro());
    return estado_modo_aviao();
}

nucleo::Status ConexoesDoSistema::abrir_ajustes(std::string_view qual) {
    if (qual != "wifi" && qual != "bluetooth" && qual != "rede") return nucleo::erro(std::string(kPaginaDesconhecida));
    // The reply is the same whether the page opened or not; the layer logs
    // a missing settings program once.
    if (const nucleo::Status s = ajustes_->abrir(qual); !s)
        nucleo::registrar_log("aviso", "sistema", "ajustes de " + std::string(qual) + ": " + s.erro());
    return {};
}

}  // namespace trelvo::sistema
