#include "plataforma/linux/tema_de_icones.hpp"
#include "nucleo/texto.hpp"
#include "plataforma/linux/entradas_desktop.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace trelvo::plataforma {

namespace fs = std::filesystem;

namespace {

constexpr int kProfundidadeMaxima = 16;  // parent chains that loop end here

using Grupos = std::map<std::string, std::map<std::string, std::string>>;

Grupos ler_ini(const std::string& texto) {
    Grupos g;
    std::map<std::string, std::string>* atual = nullptr;
    std::istringstream in(texto);
    std::string bruta;
    while (std::getline(in, bruta)) {
        const std::string_view l = aparar_de_arquivo_de_chaves(bruta);
        if (l.empty() || l.front() == '#') continue;
        if (l.front() == '[' && l.back() == ']') {
            atual = &g[std::string(l.substr(1, l.size() - 2))];
            continue;
        }
        const auto igual = l.find('=');
        if (!atual || igual == std::string_view::npos) continue;
        atual->emplace(std::string(aparar_de_arquivo_de_chaves(l.substr(0, igual))),
                       std::string(aparar_de_arquivo_de_chaves(l.substr(igual + 1))));
    }
    return g;
}

std::vector<std::string> lista(const std::string& s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i <= s.size()) {
        auto fim = s.find(',', i);
        if (fim == std::string::npos) fim = s.size();
        const auto item = aparar_de_arquivo_de_chaves(std::string_view(s).substr(i, fim - i));
        if (!item.empty()) out.emplace_back(item);
        i = fim + 1;
    }
    return out;
}

int inteiro(const std::map<std::string, std::string>& g, const char* chave, int padrao) {
    auto it = g.find(chave);
    if (it == g.end()) return padrao;
    char* fim = nullptr;
    const long v = std::strtol(it->second.c_str(), &fim, 10);
    if (fim == it->second.c_str() || v < 0 || v > 100000) return padrao;
    return static_cast<int>(v);
}

bool arquivo(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The icon formats of a theme, in the order a folder's files are taken.
constexpr const char* kExtensoes[] = {".png", ".svg", ".xpm"};

bool extensao_de_icone(std::string_view ext) {
    for (const auto* e : kExtensoes)
        if (ext == e) return true;
    return false;
}

std::string nome_sem_extensao(std::string_view nome) {
    // Icon keys sometimes carry the file's extension.
    if (nome.size() > 4 && extensao_de_icone(nome.substr(nome.size() - 4))) nome.remove_suffix(4);
    return std::string(nome);
}

}  // namespace

TemaDeIcones::TemaDeIcones(std::vector<fs::path> bases, std::vector<fs::path> reserva, std::string tema)
    : bases_(std::move(bases)), reserva_(std::move(reserva)), tema_(std::move(tema)) {}

const TemaDeIcones::Tema* TemaDeIcones::tema(const std::string& nome) {
    if (auto it = temas_.find(nome); it != temas_.end()) return it->second ? &*it->second : nullptr;
    std::optional<Tema> t;
    for (const auto& base : bases_) {
        const fs::path indice = base / nome / "index.theme";
        if (!arquivo(indice)) continue;
        std::ifstream f(indice, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        const Grupos g = ler_ini(s.str());
        auto it = g.find("Icon Theme");
        if (it == g.end()) break;
        Tema novo;
        if (auto p = it->second.find("Inherits"); p != it->second.end()) novo.pais = lista(p->second);
        if (auto d = it->second.find("Directories"); d != it->second.end())
            for (const auto& caminho : lista(d->second)) {
                auto gp = g.find(caminho);
                if (gp == g.end()) continue;
                Pasta pasta;
                pasta.caminho = caminho;
                pasta.tamanho = inteiro(gp->second, "Size", 0);
                pasta.escala = inteiro(gp->second, "Scale", 1);
                pasta.minimo = inteiro(gp->second, "MinSize", pasta.tamanho);
                pasta.maximo = inteiro(gp->second, "MaxSize", pasta.tamanho);
                pasta.limiar = inteiro(gp->second, "Threshold", 2);
                const auto tipo = gp->second.count("Type") ? gp->second.at("Type") : std::string("Threshold");
                pasta.tipo = tipo == "Fixed"      ? Pasta::Tipo::fixo
                             : tipo == "Scalable" ? Pasta::Tipo::escalavel
                                                  : Pasta::Tipo::limiar;
                if (pasta.tamanho > 0) novo.pastas.push_back(std::move(pasta));
            }
        t = std::move(novo);
        break;
    }
    auto [it, _] = temas_.emplace(nome, std::move(t));
    return it->second ? &*it->second : nullptr;
}

std::optional<fs::path> TemaDeIcones::procurar_icone(const Tema& t, const std::string& tema, std::string_view nome,
                                                     int lado, const Aceitar& aceitar) {
    const auto casa = [lado](const Pasta& p) {
        switch (p.tipo) {
            case Pasta::Tipo::fixo:
                return p.tamanho == lado;
            case Pasta::Tipo::escalavel:
                return p.minimo <= lado && lado <= p.maximo;
            case Pasta::Tipo::limiar:
                return p.tamanho - p.limiar <= lado && lado <= p.tamanho + p.limiar;
        }
        return false;
    };
    const auto distancia = [lado](const Pasta& p) {
        switch (p.tipo) {
            case Pasta::Tipo::fixo:
                return std::abs(p.tamanho - lado);
            case Pasta::Tipo::escalavel:
                if (lado < p.minimo) return p.minimo - lado;
                if (lado > p.maximo) return lado - p.maximo;
                return 0;
            case Pasta::Tipo::limiar:
                if (lado < p.tamanho - p.limiar) return p.minimo - lado;
                if (lado > p.tamanho + p.limiar) return lado - p.maximo;
                return 0;
        }
        return 0;
    };
    // Drawn pixels of the asked size beat a drawing scaled to it, which
    // beats pixels of another size; folders for other screen scales don't count.
    struct Ordem {
        int grupo, distancia;
        const Pasta* pasta;
    };
    std::vector<Ordem> ordem;
    for (const auto& p : t.pastas) {
        if (p.escala != 1) continue;
        if (casa(p)) ordem.push_back({p.tipo == Pasta::Tipo::escalavel ? 1 : 0, 0, &p});
        else ordem.push_back({2, distancia(p), &p});
    }
    std::stable_sort(ordem.begin(), ordem.end(), [](const Ordem& a, const Ordem& b) {
        return a.grupo != b.grupo ? a.grupo < b.grupo : a.distancia < b.distancia;
    });
    for (const auto& o : ordem)
        for (const auto& base : bases_)
            for (const auto* ext : kExtensoes)
                if (const fs::path f = base / tema / o.pasta->caminho / (std::string(nome) + ext);
                    arquivo(f) && aceitar(f))
                    return f;
    return std::nullopt;
}

std::optional<fs::path> TemaDeIcones::procurar_no_tema(const std::string& nome_tema, std::string_view nome, int lado,
                                                       int profundidade, std::vector<std::string>& vistos,
                                                       const Aceitar& aceitar) {
    if (profundidade > kProfundidadeMaxima) return std::nullopt;
    if (std::find(vistos.begin(), vistos.end(), nome_tema) != vistos.end()) return std::nullopt;
    vistos.push_back(nome_tema);
    const Tema* t = tema(nome_tema);
    if (!t) return std::nullopt;
    if (auto f = procurar_icone(*t, nome_tema, nome, lado, aceitar)) return f;
    for (const auto& pai : t->pais)
        if (auto f = procurar_no_tema(pai, nome, lado, profundidade + 1, vistos, aceitar)) return f;
    return std::nullopt;
}

std::optional<fs::path> TemaDeIcones::procurar(std::string_view nome, int lado) {
    return procurar(nome, lado, [](const fs::path&) { return true; });
}

std::optional<fs::path> TemaDeIcones::procurar(std::string_view nome_bruto, int lado, const Aceitar& aceitar) {
    if (nome_bruto.empty()) return std::nullopt;
    if (nome_bruto.front() == '/') {
        const fs::path p(nome_bruto);
        if (extensao_de_icone(p.extension().string()) && arquivo(p) && aceitar(p)) return p;
        return std::nullopt;
    }
    if (nome_bruto.find('/') != std::string_view::npos) return std::nullopt;
    const std::string nome = nome_sem_extensao(nome_bruto);
    std::vector<std::string> vistos;
    if (!tema_.empty() && tema_ != "hicolor")
        if (auto f = procurar_no_tema(tema_, nome, lado, 0, vistos, aceitar)) return f;
    if (auto f = procurar_no_tema("hicolor", nome, lado, 0, vistos, aceitar)) return f;
    for (const auto& pasta : reserva_)
        for (const auto* ext : kExtensoes)
            if (const fs::path f = pasta / (nome + ext); arquivo(f) && aceitar(f)) return f;
    return std::nullopt;
}

}  // namespace trelvo::plataforma
