#pragma once
// A fake sound server with one or more outputs, and the replies as compact
// JSON so that a table row holds the whole expected answer.
#include <memory>
#include <string>
#include <vector>

#include "nucleo/json.hpp"
#include "plataforma/falsos/som_falso.hpp"
#include "sistema/audio/comandos.hpp"

namespace trelvo::sistema::teste {

using plataforma::Direcao;
using plataforma::DispositivoDeSom;
using plataforma::FormaDoDispositivo;
using plataforma::SessaoLida;
using plataforma::SomFalso;

inline DispositivoDeSom dispositivo(std::string id, double escalar = 0.5, bool mudo = false,
                                    FormaDoDispositivo forma = FormaDoDispositivo::AltoFalante) {
    DispositivoDeSom d;
    d.id = id;
    d.descricao = "Saída " + id;
    d.forma = forma;
    d.escalar = escalar;
    d.mudo = mudo;
    return d;
}

inline SessaoLida sessao(std::uint32_t indice, std::uint32_t pid, double escalar = 1.0, bool mudo = false) {
    SessaoLida s;
    s.indice = indice;
    s.pid = pid;
    s.escalar = escalar;
    s.mudo = mudo;
    return s;
}

// Speakers "alto" (default) and headphones "fone"; a microphone "mic"
// (default) and the speakers' monitor.
inline std::shared_ptr<SomFalso> servidor_comum() {
    auto s = std::make_shared<SomFalso>();
    s->estado.saidas = {dispositivo("alto", 0.5), dispositivo("fone", 0.2, false, FormaDoDispositivo::Fone)};
    s->estado.saida_padrao = "alto";
    auto monitor = dispositivo("alto.monitor");
    monitor.monitor = true;
    s->estado.entradas = {monitor, dispositivo("mic", 0.7)};
    s->estado.entrada_padrao = "mic";
    return s;
}

// The answer as the page gets it: the JSON, or the error with its kind when
// it has one ("erro (ausente): Nenhum microfone").
inline std::string texto(const nucleo::Resultado<nucleo::Json>& r) {
    if (r) return r->dump();
    if (r.falha().tipo == nucleo::TipoDeErro::falha) return "erro: " + r.erro();
    return "erro (" + std::string(nucleo::nome_do_tipo(r.falha().tipo)) + "): " + r.erro();
}

}  // namespace trelvo::sistema::teste
