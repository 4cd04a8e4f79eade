#include "manutencao/suporte.hpp"

#include <sys/stat.h>

#include <vector>

#include "nucleo/codificacao.hpp"
#include "nucleo/utf8.hpp"

namespace trelvo::manutencao {

namespace {

std::vector<std::string_view> componentes(std::string_view caminho) {
    std::vector<std::string_view> r;
    std::size_t i = 0;
    while (i <= caminho.size()) {
        auto f = caminho.find_first_of("/\\", i);
        if (f == std::string_view::npos) f = caminho.size();
        if (f > i) r.push_back(caminho.substr(i, f - i));
        i = f + 1;
    }
    return r;
}

bool separador(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string link_de_email(std::string_view endereco, std::string_view assunto, std::string_view corpo) {
    std::string r = "mailto:";
    r.append(endereco);
    r += "?subject=" + nucleo::codificar_percentual(assunto);
    r += "&body=" + nucleo::codificar_percentual(corpo);
    return r;
}

const std::string& endereco_de_suporte(const EnderecosDeSuporte& e, nucleo::IdiomaConfig idioma,
                                       const aplicacao::IdiomaWindows& sistema) {
    switch (idioma) {
        case nucleo::IdiomaConfig::PtBr:
            return e.portugues;
        case nucleo::IdiomaConfig::En:
            return e.ingles;
        case nucleo::IdiomaConfig::Sistema:
            break;
    }
    return aplicacao::idioma_e_portugues(sistema.interface) ? e.portugues : e.ingles;
}

bool nome_de_relatorio_valido(std::string_view nome) {
    constexpr std::string_view kInicio = "diagnostico-", kFim = ".txt";
    if (nome.size() <= kInicio.size() + kFim.size()) return false;
    if (nome.substr(0, kInicio.size()) != kInicio || nome.substr(nome.size() - kFim.size()) != kFim) return false;
    for (char c : nome.substr(kInicio.size(), nome.size() - kInicio.size() - kFim.size()))
        if (!((c >= '0' && c <= '9') || c == 'T' || c == 'Z' || c == '-')) return false;
    return true;
}

std::optional<std::filesystem::path> relatorio_revelavel(std::string_view caminho,
                                                         const std::filesystem::path& pasta_de_dados) {
    if (caminho.empty() || !nucleo::utf8_valido(caminho) || separador(caminho.back())) return std::nullopt;
    auto partes = componentes(caminho);
    if (partes.size() < 2) return std::nullopt;
    const std::string nome(partes.back());
    partes.pop_back();
    if (!nome_de_relatorio_valido(nome)) return std::nullopt;

    // The folder part must be the data folder itself, compared component by
    // component: "..", "." or another spelling of it never passes.
    const std::string pasta = pasta_de_dados.string();
    if (pasta.empty() || separador(pasta.front()) != separador(caminho.front())) return std::nullopt;
    if (partes != componentes(pasta)) return std::nullopt;

    const std::filesystem::path arquivo = pasta_de_dados / nome;
    struct stat st {};
    // A link could point anywhere: only a regular file of the folder itself.
    if (::lstat(arquivo.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return arquivo;
}

}  // namespace trelvo::manutencao
