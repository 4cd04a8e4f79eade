#include "servicos/segredos.hpp"

#include "nucleo/cache.hpp"
#include "nucleo/utf8.hpp"
#include "servicos/erros.hpp"
#include "servicos/shopify.hpp"

namespace trelvo::servicos {

namespace {

bool nomes_validos(std::string_view widget, std::string_view nome) {
    return parte_de_segredo_valida(widget) && parte_de_segredo_valida(nome);
}

// Drops what was read with the secret: the cached answers, and for the shop's
// key the access tokens granted with it.
void invalidar_o_que_dependia(std::string_view widget, std::string_view nome) {
    nucleo::invalidar_cache_do_segredo(widget, nome);
    if (widget == "shopify" && (nome == "chave" || nome == "oauth")) trava_tokens_de_loja().travar()->clear();
}

}  // namespace

bool parte_de_segredo_valida(std::string_view parte) {
    if (parte.empty() || parte.size() > 64) return false;
    for (char c : parte) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

nucleo::Resultado<std::string> alvo_do_segredo(std::string_view widget, std::string_view nome) {
    if (!nomes_validos(widget, nome)) return nucleo::erro(std::string(kNomeDeSegredoInvalido));
    return "Trelvo/" + std::string(widget) + "/" + std::string(nome);
}

std::optional<std::string> ler_segredo(plataforma::Cofre& cofre, std::string_view widget, std::string_view nome) {
    if (!nomes_validos(widget, nome)) return std::nullopt;
    auto v = cofre.ler(widget, nome);
    if (!v || !nucleo::utf8_valido(*v)) return std::nullopt;
    return v;
}

nucleo::Status gravar_segredo(plataforma::Cofre& cofre, std::string_view widget, std::string_view nome,
                              std::string_view valor) {
    if (!nomes_validos(widget, nome)) return nucleo::erro(std::string(kNomeDeSegredoInvalido));
    return cofre.gravar(widget, nome, valor);
}

nucleo::Status apagar_segredo(plataforma::Cofre& cofre, std::string_view widget, std::string_view nome) {
    if (!nomes_validos(widget, nome)) return nucleo::erro(std::string(kNomeDeSegredoInvalido));
    if (!ler_segredo(cofre, widget, nome)) return nucleo::Status::sucesso();
    return cofre.apagar(widget, nome);
}

nucleo::Status executar_segredo_definir(plataforma::Cofre& cofre, std::string_view widget, std::string_view nome,
                                        std::string_view valor) {
    nucleo::Status s = gravar_segredo(cofre, widget, nome, valor);
    if (s) invalidar_o_que_dependia(widget, nome);
    return s;
}

nucleo::Status executar_segredo_apagar(plataforma::Cofre& cofre, std::string_view widget, std::string_view nome) {
    if (!nomes_validos(widget, nome)) return nucleo::erro(std::string(kNomeDeSegredoInvalido));
    if (!ler_segredo(cofre, widget, nome)) return nucleo::Status::sucesso();  // nothing there: the cache stays
    nucleo::Status s = cofre.apagar(widget, nome);
    if (s) invalidar_o_que_dependia(widget, nome);
    return s;
}

bool executar_segredo_existe(plataforma::Cofre& cofre, std::string_view widget, std::string_view nome) {
    return ler_segredo(cofre, widget, nome).has_value();
}

}  // namespace trelvo::servicos
