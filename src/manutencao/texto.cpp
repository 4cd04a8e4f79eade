#include "manutencao/texto.hpp"

#include "nucleo/utf8.hpp"

namespace trelvo::manutencao {

std::vector<std::string_view> dividir_linhas(std::string_view texto) {
    std::vector<std::string_view> r;
    std::size_t i = 0;
    while (i < texto.size()) {
        auto f = texto.find('\n', i);
        const bool tem_fim = f != std::string_view::npos;
        if (!tem_fim) f = texto.size();
        auto linha = texto.substr(i, f - i);
        if (tem_fim && !linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
        r.push_back(linha);
        i = f + 1;
    }
    return r;
}

}  // namespace trelvo::manutencao
