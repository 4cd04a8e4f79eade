#include "janelas/fixados.hpp"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "janelas/texto.hpp"
#include "nucleo/log.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/utf8.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::janelas {

namespace fs = std::filesystem;

namespace {

std::uint64_t u32le(std::span<const std::uint8_t> d, std::uint64_t p) {
    return static_cast<std::uint64_t>(d[p]) | (static_cast<std::uint64_t>(d[p + 1]) << 8) |
           (static_cast<std::uint64_t>(d[p + 2]) << 16) | (static_cast<std::uint64_t>(d[p + 3]) << 24);
}

std::uint64_t u16le(std::span<const std::uint8_t> d, std::uint64_t p) {
    return static_cast<std::uint64_t>(d[p]) | (static_cast<std::uint64_t>(d[p + 1]) << 8);
}

std::string texto_da_falha(plataforma::FalhaDoValor f) {
    switch (f) {
        case plataforma::FalhaDoValor::ausente:
            return std::string(kFavoritosAusentes);
        case plataforma::FalhaDoValor::tipo_inesperado:
            return std::string(kFormatoInesperado);
        case plataforma::FalhaDoValor::ilegivel:
            break;
    }
    return std::string(kItemIlegivel);
}

// One record's item; none when the record gives no pin.
std::optional<Fixado> item_do_registro(std::span<const std::uint8_t> lista, plataforma::ItensDoShell& itens,
                                       plataforma::CatalogoDeAplicativos& catalogo, CacheDeIcones& icones) {
    const auto item = itens.item(lista);
    if (!item) return std::nullopt;
    if (item->caminho) {
        std::error_code ec;
        if (!fs::is_regular_file(fs::path(*item->caminho), ec)) return std::nullopt;
        return resolver_atalho(fs::path(*item->caminho), catalogo, icones);
    }
    if (!item->id_app || item->id_app->empty()) return std::nullopt;
    Fixado f;
    f.atalho = std::string(kPastaDeApps) + *item->id_app;
    f.icone = icones.obter(f.atalho, [&] { return icone_do_item(itens, *item); });
    f.nome = nucleo::utf8_com_substituicao(item->nome && !item->nome->empty() ? *item->nome : *item->id_app);
    f.app = nucleo::utf8_com_substituicao(*item->id_app);
    f.atalho = nucleo::utf8_com_substituicao(f.atalho);
    return f;
}

// The desktop's favourites: identities of installed applications; unknown
// ones are left out.
std::vector<Fixado> favoritos_por_id(const std::vector<std::string>& ids, plataforma::CatalogoDeAplicativos& catalogo,
                                     CacheDeIcones& icones) {
    std::vector<Fixado> out;
    for (const auto& id : ids) {
        const auto a = catalogo.aplicativo(id);
        if (!a) continue;
        Fixado f;
        f.atalho = std::string(kPastaDeApps) + id;
        f.icone = icones.obter(f.atalho, [&] { return icone_do_app(catalogo, id); });
        f.nome = nucleo::utf8_com_substituicao(a->nome.empty() ? id : a->nome);
        f.alvo = nucleo::utf8_com_substituicao(a->executavel);
        f.app = nucleo::utf8_com_substituicao(id);
        f.classe = a->classe;
        f.atalho = nucleo::utf8_com_substituicao(f.atalho);
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace

bool lista_de_ids_integra(std::span<const std::uint8_t> lista) {
    const std::uint64_t n = lista.size();
    if (n < 2) return false;
    std::uint64_t p = 0;
    while (p + 2 <= n) {
        const std::uint64_t cb = u16le(lista, p);
        if (cb == 0) return true;
        if (cb == 1) return false;
        p += cb;
    }
    return false;
}

std::variant<PercursoDeFavoritos, std::string> percorrer_favoritos(std::span<const std::uint8_t> dados) {
    const std::uint64_t total = dados.size();
    if (total == 0) return std::string(kFormatoInesperado);
    PercursoDeFavoritos r;
    if (total < 5) {
        if (dados[0] == 0xFF) {
            r.fim = PercursoDeFavoritos::Fim::marca_no_inicio;
            return r;
        }
        return std::string(kFormatoInesperado);
    }
    std::uint64_t p = 0;
    for (;;) {
        if (dados[p] == 0xFF) {
            r.fim = p == 0 ? PercursoDeFavoritos::Fim::marca_no_inicio : PercursoDeFavoritos::Fim::marca_depois;
            return r;
        }
        const std::uint64_t n = u32le(dados, p + 1);
        if (p + 5 + n > total) return std::string(kFormatoInesperado);
        const auto lista = dados.subspan(p + 5, n);
        if (!lista_de_ids_integra(lista)) return std::string(kItemIlegivel);
        r.listas.push_back(lista);
        p += 5 + n;
        if (total - p < 5) {
            r.fim = (p < total && dados[p] == 0xFF) ? PercursoDeFavoritos::Fim::marca_depois
                                                    : PercursoDeFavoritos::Fim::sem_marca;
            return r;
        }
    }
}

std::variant<std::vector<Fixado>, std::string> ler_favoritos(plataforma::RegistroFavoritos& registro,
                                                             plataforma::ItensDoShell& itens,
                                                             plataforma::CatalogoDeAplicativos& catalogo,
                                                             CacheDeIcones& icones) {
    auto valor = registro.ler();
    if (auto* f = std::get_if<plataforma::FalhaDoValor>(&valor)) return texto_da_falha(*f);
    const auto& dados = std::get<std::vector<std::uint8_t>>(valor);
    auto percurso = percorrer_favoritos(dados);
    if (auto* s = std::get_if<std::string>(&percurso)) return *s;
    const auto& p = std::get<PercursoDeFavoritos>(percurso);
    std::vector<Fixado> itens_lidos;
    for (const auto& lista : p.listas)
        if (auto f = item_do_registro(lista, itens, catalogo, icones)) itens_lidos.push_back(std::move(*f));
    if (!itens_lidos.empty()) return itens_lidos;
    switch (p.fim) {
        case PercursoDeFavoritos::Fim::marca_no_inicio:
            return std::vector<Fixado>{};
        case PercursoDeFavoritos::Fim::marca_depois:
            return std::string(kItemIlegivel);
        case PercursoDeFavoritos::Fim::sem_marca:
            break;
    }
    return std::string(kFormatoInesperado);
}

Fixado resolver_atalho(const fs::path& arquivo, plataforma::CatalogoDeAplicativos& catalogo, CacheDeIcones& icones) {
    Fixado f;
    f.atalho = nucleo::utf8_com_substituicao(arquivo.string());
    f.nome = nucleo::utf8_com_substituicao(tronco(arquivo.filename().string()));
    if (const auto lido = catalogo.ler_atalho(arquivo)) {
        if (!lido->nome.empty()) f.nome = nucleo::utf8_com_substituicao(lido->nome);
        f.alvo = nucleo::utf8_com_substituicao(lido->alvo);
        f.app = nucleo::utf8_com_substituicao(lido->app);
        f.classe = lido->classe;
    }
    const std::string fonte =
        nucleo::termina_com_sem_caixa_ascii(minusculas_unicode(f.alvo), ".exe") ? f.alvo : f.atalho;
    f.icone = icones.obter(fonte, [&] { return icone_do_arquivo(catalogo, fonte); });
    return f;
}

std::vector<Fixado> ler_pasta_de_fixados(const fs::path& pasta, plataforma::CatalogoDeAplicativos& catalogo,
                                         CacheDeIcones& icones) {
    std::vector<Fixado> out;
    std::error_code ec;
    fs::directory_iterator it(pasta, ec), fim;
    if (ec) return out;
    const std::string_view ext = catalogo.extensao_de_atalho();
    for (; it != fim; it.increment(ec)) {
        if (ec) break;
        std::error_code ec_tipo;
        if (it->is_directory(ec_tipo) || ec_tipo) continue;
        if (!nucleo::iguais_sem_caixa_ascii(extensao(it->path().filename().string()), ext)) continue;
        out.push_back(resolver_atalho(it->path(), catalogo, icones));
    }
    return out;
}

void ordenar_atalhos(std::vector<Fixado>& atalhos) {
    std::vector<std::pair<std::string, Fixado>> chaves;
    chaves.reserve(atalhos.size());
    for (auto& f : atalhos) chaves.emplace_back(minusculas_unicode(f.nome), std::move(f));
    std::stable_sort(chaves.begin(), chaves.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    atalhos.clear();
    for (auto& [_, f] : chaves) atalhos.push_back(std::move(f));
}

std::vector<Fixado> mesclar_fixados(std::vector<Fixado> favoritos, const std::vector<Fixado>& atalhos) {
    if (favoritos.empty()) return atalhos;
    const auto casa = [](const Fixado& p, const Fixado& l) {
        if (!p.atalho.empty() && nucleo::iguais_sem_caixa_ascii(p.atalho, l.atalho)) return true;
        if (!p.app.empty() && !l.app.empty()) return nucleo::iguais_sem_caixa_ascii(p.app, l.app);
        return !l.alvo.empty() && nucleo::iguais_sem_caixa_ascii(p.alvo, l.alvo);
    };
    for (const auto& l : atalhos)
        if (std::none_of(favoritos.begin(), favoritos.end(), [&](const Fixado& p) { return casa(p, l); }))
            favoritos.push_back(l);
    return favoritos;
}

std::string app_entre_os_fixados(const std::vector<Fixado>& fixados, const plataforma::LeituraJanela& janela,
                                 std::string app) {
    if (!app.empty())
        for (const auto& f : fixados)
            if (nucleo::iguais_sem_caixa_ascii(f.app, app)) return f.app;
    const std::string_view nomes[] = {janela.classe, janela.instancia, janela.id_aplicativo};
    const auto procurar = [&](auto&& casa) -> const Fixado* {
        for (const auto& f : fixados) {
            if (f.app.empty()) continue;
            for (std::string_view n : nomes)
                if (!n.empty() && casa(f, n)) return &f;
        }
        return nullptr;
    };
    constexpr std::string_view kDesktop = ".desktop";
    const Fixado* achado = procurar([](const Fixado& f, std::string_view n) { return f.classe == n; });
    if (!achado)
        achado =
            procurar([](const Fixado& f, std::string_view n) { return nucleo::iguais_sem_caixa_ascii(f.classe, n); });
    if (!achado)
        achado = procurar([&](const Fixado& f, std::string_view n) {
            if (!nucleo::termina_com_sem_caixa_ascii(f.app, kDesktop)) return false;
            return nucleo::iguais_sem_caixa_ascii(std::string_view(f.app).substr(0, f.app.size() - kDesktop.size()), n);
        });
    return achado ? achado->app : app;
}

std::string descrever_sistema(const plataforma::DadosDoSistema& so, plataforma::Desktop desktop) {
    std::string r = so.nome && !so.nome->empty() ? *so.nome : "distribuição desconhecida";
    return r + ", desktop " + std::string(plataforma::nome_do_desktop(desktop));
}

std::string descrever_sistema() {
    return descrever_sistema(plataforma::ler_dados_do_sistema(), plataforma::desktop_da_sessao());
}

std::vector<Fixado> PassoDeFixados::ler_fixados(FontesDeFixados& fontes, CacheDeIcones& icones) {
    auto& catalogo = *fontes.catalogo;
    std::vector<Fixado> favoritos;
    std::optional<std::vector<std::string>> do_desktop;
    if (fontes.favoritos_do_desktop) do_desktop = fontes.favoritos_do_desktop->ler();
    if (do_desktop) {
        favoritos = favoritos_por_id(*do_desktop, catalogo, icones);
    } else {
        auto r = ler_favoritos(*fontes.registro, *fontes.itens, catalogo, icones);
        if (auto* status = std::get_if<std::string>(&r)) {
            // A success in between doesn't clear it: one same failure is logged once.
            if (ultimo_status_ != *status) {
                nucleo::registrar_log("aviso", "fixados",
                                      "plano de reserva pela pasta de fixados (" + *status + "), " + sistema_());
                ultimo_status_ = *status;
            }
        } else {
            favoritos = std::move(std::get<std::vector<Fixado>>(r));
        }
    }
    std::vector<Fixado> atalhos;
    if (fontes.pasta) atalhos = ler_pasta_de_fixados(*fontes.pasta, catalogo, icones);
    ordenar_atalhos(atalhos);
    return mesclar_fixados(std::move(favoritos), atalhos);
}

}  // namespace trelvo::janelas
