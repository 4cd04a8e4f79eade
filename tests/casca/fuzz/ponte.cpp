// A page message on any bytes: read or refused with an error, never a crash
// or a stack run out; one read has a usable id and what its kind needs; a
// refused one with an id in front gets an answer script the page can run.
#include <cmath>
#include <string_view>

#include "casca/ponte.hpp"
#include "ferramentas/fuzzing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace trelvo::casca;
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    auto m = ler_mensagem_ponte(texto);
    if (!m) {
        if (m.erro().empty()) __builtin_trap();
        const auto id = id_da_mensagem(texto);
        if (!id) return 0;
        if (!(std::isfinite(*id) && *id > 0)) __builtin_trap();
        const auto resposta =
            script_de_resposta(*id, RespostaIpc::Valor{RespostaIpc::Valor::Tipo::erro, nullptr, m.erro(), {}});
        if (resposta.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    if (!(std::isfinite(m->id) && m->id > 0)) __builtin_trap();
    switch (m->tipo) {
        case MensagemPonte::Tipo::invocar:
            if (m->comando.empty() || !m->args.is_object()) __builtin_trap();
            break;
        case MensagemPonte::Tipo::emitir:
            if (m->evento.empty()) __builtin_trap();
            break;
        case MensagemPonte::Tipo::consultar:
            break;
    }
    return 0;
}
