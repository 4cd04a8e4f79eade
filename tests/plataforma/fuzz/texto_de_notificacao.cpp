// A notification's text on any bytes, with its markup read or not: one line
// of valid UTF-8 without control characters, within the limit and "…"; what
// a reader copies out of a message gives the same text; and the same bytes
// repeated to a megabyte (when the first byte's high bit is set) cost only
// what is read of them: a scan that starts again at every '<' or '&' runs
// into the fuzzer's time limit.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "ferramentas/fuzzing.hpp"
#include "nucleo/utf8.hpp"
#include "plataforma/notificacoes_recebidas.hpp"

namespace {

void verificar(const std::string& t, std::size_t limite) {
    if (t.size() > limite + std::string_view("…").size()) __builtin_trap();
    if (!trelvo::nucleo::utf8_valido(t)) __builtin_trap();
    for (const char c : t)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
    if (!t.empty() && (t.front() == ' ' || t.back() == ' ')) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace trelvo::plataforma;
    if (tamanho == 0) return 0;
    const bool marcacao = (dados[0] & 1) != 0;
    // Small limits reach the cuts; the real ones what a server is sent.
    const std::size_t limites[] = {1, 7, 64, kLimiteTexto};
    const std::size_t limite = limites[(dados[0] >> 1) % std::size(limites)];
    const std::string_view texto(reinterpret_cast<const char*>(dados + 1), tamanho - 1);

    const std::string t = texto_de_notificacao(texto, limite, marcacao);
    verificar(t, limite);
    if (texto_de_notificacao(leitura_de_notificacao(texto, limite), limite, marcacao) != t) __builtin_trap();

    // The high bit of the first byte: the text repeated to a megabyte, as a hostile sender makes it.
    if ((dados[0] & 0x80) == 0 || texto.empty()) return 0;
    // One buffer for every run: a megabyte made anew each time would cost more than the text.
    static std::string grande(1'000'000, '\0');
    std::size_t cheio = std::min(texto.size(), grande.size());
    texto.copy(grande.data(), cheio);
    for (; cheio < grande.size(); cheio *= 2)
        std::memcpy(grande.data() + cheio, grande.data(), std::min(cheio, grande.size() - cheio));
    verificar(texto_de_notificacao(grande, limite, marcacao), limite);
    return 0;
}
