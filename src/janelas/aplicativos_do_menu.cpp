#include "janelas/aplicativos_do_menu.hpp"

#include <algorithm>
#include <utility>

#include "nucleo/log.hpp"

namespace trelvo::janelas {

void to_json(nucleo::Json& j, const AppDoMenu& a) { nucleo::escrever_registro(j, a); }

AplicativosDoMenu::AplicativosDoMenu(AbrirCatalogo abrir, std::shared_ptr<plataforma::Lancador> lancador)
    : abrir_(std::move(abrir)), lancador_(std::move(lancador)) {}

plataforma::CatalogoDeAplicativos* AplicativosDoMenu::catalogo() {
    if (!aberto_) {
        aberto_ = true;
        if (abrir_) catalogo_ = abrir_();
        if (!catalogo_)
            nucleo::registrar_aviso_uma_vez("menu-aplicativos", "janelas",
                                            "aplicativos instalados indisponíveis: sem catálogo");
    }
    if (catalogo_) catalogo_->renovar();
    return catalogo_.get();
}

std::vector<AppDoMenu> AplicativosDoMenu::listar() {
    std::lock_guard lk(m_);
    std::vector<AppDoMenu> r;
    if (auto* c = catalogo())
        for (auto& a : c->instalados()) r.push_back({std::move(a.id), std::move(a.nome)});
    return r;
}

std::optional<nucleo::MotivoDeNaoAbrir> AplicativosDoMenu::abrir(std::string_view id) {
    using M = nucleo::MotivoDeNaoAbrir;
    std::lock_guard lk(m_);
    auto* c = catalogo();
    if (!c) return M::app_desconhecido;
    // Only an entry of the list, started from its own file: the page names it, never what runs.
    const auto lista = c->instalados();
    const auto a = std::ranges::find_if(lista, [&](const plataforma::Aplicativo& x) { return x.id == id; });
    if (a == lista.end() || a->arquivo.empty()) return M::app_desconhecido;
    if (!lancador_) {
        nucleo::registrar_aviso_uma_vez("menu-aplicativos-lancar", "janelas", "abrir aplicativo indisponível");
        return M::falhou;
    }
    const auto l = lancador_->lancar({plataforma::AlvoDeLancamento::Tipo::atalho, a->arquivo.string()});
    if (l.lancou && l.valor == plataforma::kLancado) return std::nullopt;
    // The launcher has logged why.
    return l.lancou ? M::falhou : M::app_desconhecido;
}

}  // namespace trelvo::janelas
