// An answer's header on any bytes, line by line as the server sends it:
// collected within its size limit, names in lower case and values without
// the blanks around them, and the dates the widgets read from it read or
// refused.
#include <algorithm>
#include <string>
#include <string_view>

#include "ferramentas/fuzzing.hpp"
#include "nucleo/http/agente_http.hpp"
#include "servicos/registros.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace trelvo;
    using namespace trelvo::nucleo;
    std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    constexpr std::size_t kLimite = 2048;
    RespostaHttp r;
    LeitorDeCabecalhos leitor(r, kLimite);
    std::size_t desde_o_status = 0;
    while (!texto.empty()) {
        const auto fim = texto.find('\n');
        const std::string_view linha = texto.substr(0, fim == std::string_view::npos ? texto.size() : fim + 1);
        texto.remove_prefix(linha.size());
        desde_o_status = linha.starts_with("HTTP/") ? linha.size() : desde_o_status + linha.size();
        const bool aceita = leitor.linha(linha);
        if (aceita != (desde_o_status <= kLimite && !leitor.grande_demais())) __builtin_trap();
        if (!aceita) break;
    }
    const auto branco = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    for (const auto& cabecalho : r.cabecalhos) {
        const std::string& nome = cabecalho.first;
        const std::string& valor = cabecalho.second;
        for (char c : nome)
            if (c >= 'A' && c <= 'Z') __builtin_trap();
        if (!valor.empty() && (branco(valor.front()) || branco(valor.back()))) __builtin_trap();
        // A name given twice reads as its first value, in whatever case it is asked.
        std::string alta(nome);
        for (char& c : alta)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const auto primeiro =
            std::find_if(r.cabecalhos.begin(), r.cabecalhos.end(), [&](const auto& c) { return c.first == nome; });
        if (r.cabecalho(alta) != primeiro->second) __builtin_trap();
        (void)servicos::ler_data_http(valor);
    }
    return 0;
}
