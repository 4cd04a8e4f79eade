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
    } else if (!so_da_pasta_dito_) {
        // This desktop keeps no list of its own: said once, however many times the pins are read.
        nucleo::registrar_log("aviso", "fixados", "plano de reserva pela pasta de fixados (ausente), " + sistema_());
        so_da_pasta_dito_ = true;
    }
    std::vector<Fixado> atalhos;
    if (fontes.pasta) atalhos = ler_pasta_de_fixados(*fontes.pasta, catalogo, icones);
    ordenar_atalhos(atalhos);
    return mesclar_fixados(std::move(favoritos), atalhos);
}

}  // namespace trelvo::janelas
