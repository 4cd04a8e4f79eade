#include "sistema/sistema.hpp"

#include <exception>
#include <utility>

#include "nucleo/log.hpp"
#include "sistema/temperatura_brilho.hpp"

namespace trelvo::sistema {

namespace {

// Runs a reading; what escapes it is logged and the fallback answered.
template <typename F>
nucleo::Json protegido(const char* comando, nucleo::Json fallback, F f) {
    try {
        return f();
    } catch (const std::exception& e) {
        nucleo::registrar_log("erro", "sistema", std::string(comando) + ": " + e.what());
    }
    return fallback;
}

nucleo::Json medidas_zeradas() { return nucleo::Json(Medidas{}); }

}  // namespace

WidgetsDoSistema::WidgetsDoSistema(LeitoresDoSistema leitores, nucleo::Relogio& relogio,
                                   std::function<std::optional<std::filesystem::path>()> caminho_historico)
    : l_(std::move(leitores)),
      medidas_(*l_.medidas, *l_.bateria, *l_.perfil, relogio),
      processos_(*l_.processos, relogio),
      discos_(*l_.discos, relogio, std::move(caminho_historico)) {}

nucleo::Json WidgetsDoSistema::medidas(bool historico) {
    return protegido("medidas", medidas_zeradas(), [&] { return nucleo::Json(medidas_.amostrar(historico)); });
}

nucleo::Status WidgetsDoSistema::seguir_medidas(const std::string& rotulo, bool ligar) {
    std::shared_ptr<AcompanhamentoDeMedidas> a;
    {
        std::lock_guard lk(m_acompanhamento_);
        a = acompanhamento_;
    }
    if (!a) return nucleo::erro("acompanhamento das medidas indisponível");
    a->seguir(rotulo, ligar);
    return {};
}

void WidgetsDoSistema::acompanhar_medidas(AcompanhamentoDeMedidas::Saidas saidas, std::chrono::milliseconds periodo) {
    auto a = std::make_shared<AcompanhamentoDeMedidas>(medidas_, std::move(saidas), periodo);
    a->iniciar();
    std::shared_ptr<AcompanhamentoDeMedidas> antigo;
    {
        std::lock_guard lk(m_acompanhamento_);
        antigo = std::exchange(acompanhamento_, std::move(a));
    }
    if (antigo) antigo->parar();
}

void WidgetsDoSistema::parar_medidas() {
    std::shared_ptr<AcompanhamentoDeMedidas> a;
    {
        std::lock_guard lk(m_acompanhamento_);
        a = std::move(acompanhamento_);
    }
    if (a) a->parar();
}

nucleo::Json WidgetsDoSistema::bateria() {
    return protegido("bateria", nullptr, [&] { return nucleo::json_ou_nulo(ler_bateria(*l_.bateria, *l_.perfil)); });
}

nucleo::Json WidgetsDoSistema::temperatura() {
    return protegido("temperatura", nullptr, [&] { return nucleo::json_ou_nulo(ler_temperatura(*l_.temperatura)); });
}

nucleo::Resultado<nucleo::Json> WidgetsDoSistema::brilho(std::optional<std::uint8_t> nivel) {
    try {
        if (nivel) {
            const nucleo::Status s = definir_brilho(*l_.brilho, *nivel);
            if (!s) return s.falha();
        }
        return nucleo::json_ou_nulo(ler_brilho(*l_.brilho));
    } catch (const std::exception& e) {
        nucleo::registrar_log("erro", "sistema", std::string("brilho: ") + e.what());
        return nucleo::erro(e.what());
    }
}

nucleo::Json WidgetsDoSistema::processos() {
    return protegido("processos", nucleo::Json(ProcessosNoTopo{}), [&] { return nucleo::Json(processos_.amostrar()); });
}

nucleo::Json WidgetsDoSistema::discos() {
    return protegido("discos", nucleo::Json::array(), [&] { return nucleo::Json(discos_.ler_discos()); });
}

void instalar_comandos_widgets(nucleo::Despachante& d, std::shared_ptr<WidgetsDoSistema> s) {
    d.instalar<"medidas">([s](const nucleo::Chamada<"medidas">& c) -> nucleo::RespostaComando {
        return s->medidas(c.arg<"historico">());
    });
    d.instalar<"medidas_acompanhar">([s](const nucleo::Chamada<"medidas_acompanhar">& c) -> nucleo::RespostaComando {
        return s->seguir_medidas(c.janela().rotulo, c.arg<"ligar">());
    });
    d.instalar<"bateria">([s]() -> nucleo::RespostaComando { return s->bateria(); });
    d.instalar<"temperatura">([s]() -> nucleo::RespostaComando { return s->temperatura(); });
    d.instalar<"brilho">(
        [s](const nucleo::Chamada<"brilho">& c) -> nucleo::RespostaComando { return s->brilho(c.arg<"nivel">()); });
    d.instalar<"processos">([s]() -> nucleo::RespostaComando { return s->processos(); });
    d.instalar<"discos">([s]() -> nucleo::RespostaComando { return s->discos(); });
}

}  // namespace trelvo::sistema
