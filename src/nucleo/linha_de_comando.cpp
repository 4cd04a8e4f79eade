#include "nucleo/linha_de_comando.hpp"

#include <unistd.h>

#include <cstdlib>

#include "nucleo/texto.hpp"
#include "nucleo/utilidades.hpp"
#include "nucleo/versao.hpp"

namespace trelvo::nucleo {

PedidoInformativo pedido_informativo(int argc, const char* const* argv) {
    if (argc < 2 || !argv[1]) return PedidoInformativo::Nenhum;
    const std::string_view a = argv[1];
    if (a == "--help") return PedidoInformativo::Ajuda;
    if (a == "--version") return PedidoInformativo::Versao;
    return PedidoInformativo::Nenhum;
}

std::string texto_de_versao(std::string_view programa) {
    return std::string(programa) + " " + std::string(kVersao) + "\n";
}

bool locale_em_portugues(const LerVariavelDeAmbiente& variavel) {
    for (const char* nome : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        auto v = variavel(nome);
        if (!v || v->empty()) continue;
        std::string_view tag = *v;
        if (std::string_view(nome) == "LANGUAGE") tag = tag.substr(0, tag.find(':'));
        if (tag.empty()) continue;
        return comeca_com_sem_caixa_ascii(tag, "pt") &&
               (tag.size() == 2 || tag[2] == '_' || tag[2] == '-' || tag[2] == '.' || tag[2] == '@');
    }
    return false;
}

bool locale_em_portugues() {
    return locale_em_portugues([](const char* nome) -> std::optional<std::string> {
        const char* v = std::getenv(nome);
        if (!v) return std::nullopt;
        return std::string(v);
    });
}

std::optional<int> responder_pedido(PedidoInformativo pedido, std::string_view programa, std::string_view ajuda) {
    switch (pedido) {
        case PedidoInformativo::Nenhum:
            return std::nullopt;
        case PedidoInformativo::Ajuda:
            return escrever_tudo(STDOUT_FILENO, ajuda) ? 0 : 1;
        case PedidoInformativo::Versao:
            return escrever_tudo(STDOUT_FILENO, texto_de_versao(programa)) ? 0 : 1;
    }
    return std::nullopt;
}

}  // namespace trelvo::nucleo
