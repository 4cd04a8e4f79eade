#include "sistema/audio/comandos.hpp"

#include "nucleo/log.hpp"

namespace trelvo::sistema {

SomDoSistema::SomDoSistema(std::shared_ptr<plataforma::ServidorDeSom> servidor, FontesDoMixer fontes)
    : servidor_(std::move(servidor)), mixer_(std::move(fontes)) {}

template <typename F>
nucleo::Resultado<nucleo::Json> SomDoSistema::com_conexao(F f) {
    auto c = servidor_->conectar();
    if (!c) {
        // Polled every few seconds: said once, then only answered.
        nucleo::registrar_aviso_uma_vez("servidor-de-som", "sistema", c.erro());
        return c.falha();
    }
    return f(**c);
}

namespace {

template <typename T>
nucleo::Resultado<nucleo::Json> em_json(nucleo::Resultado<T> r) {
    if (!r) return r.falha();
    return nucleo::Json(*r);
}

}  // namespace

nucleo::Resultado<nucleo::Json> SomDoSistema::volume_saidas() {
    return com_conexao([](auto& c) { return em_json(listar_saidas_de_som(c)); });
}

nucleo::Resultado<nucleo::Json> SomDoSistema::volume_saida_definir(const std::string& id) {
    return com_conexao([&](auto& c) { return em_json(definir_saida_padrao(c, id)); });
}

nucleo::Resultado<nucleo::Json> SomDoSistema::volume(bool microfone) {
    return com_conexao([&](auto& c) { return em_json(ler_volume_padrao(c, microfone)); });
}

nucleo::Resultado<nucleo::Json> SomDoSistema::volume_definir(bool microfone, std::optional<std::uint8_t> nivel,
                                                             std::optional<bool> mudo) {
    return com_conexao([&](auto& c) { return em_json(definir_volume_padrao(c, microfone, nivel, mudo)); });
}

nucleo::Resultado<nucleo::Json> SomDoSistema::mixer() {
    return com_conexao([&](auto& c) { return em_json(mixer_.ler_mixer(c)); });
}

nucleo::Resultado<nucleo::Json> SomDoSistema::mixer_definir(std::uint32_t pid, std::optional<std::uint8_t> nivel,
                                                            std::optional<bool> mudo) {
    return com_conexao([&](auto& c) { return em_json(mixer_.definir_volume_do_app(c, pid, nivel, mudo)); });
}

void instalar_comandos_som(nucleo::Despachante& d, std::shared_ptr<SomDoSistema> som) {
    d.instalar<"volume_saidas">([som]() -> nucleo::RespostaComando { return som->volume_saidas(); });
    d.instalar<"volume_saida_definir">(
        [som](const nucleo::Chamada<"volume_saida_definir">& c) -> nucleo::RespostaComando {
            return som->volume_saida_definir(c.arg<"id">());
        });
    d.instalar<"volume">([som](const nucleo::Chamada<"volume">& c) -> nucleo::RespostaComando {
        return som->volume(c.arg<"microfone">().value_or(false));
    });
    d.instalar<"volume_definir">([som](const nucleo::Chamada<"volume_definir">& c) -> nucleo::RespostaComando {
        return som->volume_definir(c.arg<"microfone">().value_or(false), c.arg<"nivel">(), c.arg<"mudo">());
    });
    d.instalar<"mixer">([som]() -> nucleo::RespostaComando { return som->mixer(); });
    d.instalar<"mixer_definir">([som](const nucleo::Chamada<"mixer_definir">& c) -> nucleo::RespostaComando {
        return som->mixer_definir(c.arg<"pid">(), c.arg<"nivel">(), c.arg<"mudo">());
    });
}

}  // namespace trelvo::sistema
