#include "sistema/sistema.hpp"

#include <exception>

#include "nucleo/log.hpp"
#include "sistema/temperatura_brilho.hpp"

namespace trelvo {

namespace {

// Runs a reading; what escapes it is logged and the fallback answered.
template <typename F>
Json protegido(const char* comando, Json fallback, F f) {
    try {
        return f();
    } catch (const std::exception& e) {
        registrar_log("erro", "sistema", std::string(comando) + ": " + e.what());
    }
    return fallback;
}

Json medidas_zeradas() { return medidas_para_json(Medidas{}); }

}  // namespace

WidgetsDoSistema::WidgetsDoSistema(LeitoresDoSistema leitores, Relogio& relogio,
                                   std::function<std::optional<std::filesystem::path>()> caminho_historico)
    : l_(std::move(leitores)),
      medidas_(*l_.medidas, *l_.bateria, *l_.perfil, relogio),
      processos_(*l_.processos, relogio),
      discos_(*l_.discos, relogio, std::move(caminho_historico)) {}

Json WidgetsDoSistema::medidas(bool historico) {
    return protegido("medidas", medidas_zeradas(), [&] { return medidas_para_json(medidas_.amostrar(historico)); });
}

Json WidgetsDoSistema::bateria() {
    return protegido("bateria", nullptr, [&] { return bateria_para_json(ler_bateria(*l_.bateria, *l_.perfil)); });
}

Json WidgetsDoSistema::temperatura() {
    return protegido("temperatura", nullptr, [&] { return json_ou_nulo(ler_temperatura(*l_.temperatura)); });
}

Resultado<Json> WidgetsDoSistema::brilho(std::optional<std::uint8_t> nivel) {
    try {
        if (nivel) {
            const Status s = definir_brilho(*l_.brilho, *nivel);
            if (!s) return erro(s.erro());
        }
        return json_ou_nulo(ler_brilho(*l_.brilho));
    } catch (const std::exception& e) {
        registrar_log("erro", "sistema", std::string("brilho: ") + e.what());
        return erro(e.what());
    }
}

Json WidgetsDoSistema::processos() {
    return protegido("processos", processos_para_json({}), [&] { return processos_para_json(processos_.amostrar()); });
}

Json WidgetsDoSistema::discos() {
    return protegido("discos", Json::array(), [&] { return discos_para_json(discos_.ler_discos()); });
}

void instalar_comandos(Despachante& d, std::shared_ptr<WidgetsDoSistema> s) {
    d.instalar<"medidas">(
        [s](const Chamada<"medidas">& c) -> RespostaComando { return s->medidas(c.arg<"historico">()); });
    d.instalar<"bateria">([s]() -> RespostaComando { return s->bateria(); });
    d.instalar<"temperatura">([s]() -> RespostaComando { return s->temperatura(); });
    d.instalar<"brilho">([s](const Chamada<"brilho">& c) -> RespostaComando { return s->brilho(c.arg<"nivel">()); });
    d.instalar<"processos">([s]() -> RespostaComando { return s->processos(); });
    d.instalar<"discos">([s]() -> RespostaComando { return s->discos(); });
}

}  // namespace trelvo
