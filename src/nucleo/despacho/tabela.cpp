#include "nucleo/despacho/tabela.hpp"

#include <algorithm>
#include <array>

namespace trelvo::nucleo {

namespace {

// Indices of the commands grouped by name length, so that a lookup compares
// only names of the right length.
struct IndicePorTamanho {
    std::array<std::uint8_t, kTotalComandos> ordem{};
    std::array<std::uint8_t, kNomeMaximo + 2> inicio{};
};

constexpr IndicePorTamanho montar_indice() {
    IndicePorTamanho ix;
    std::size_t n = 0;
    for (std::size_t tam = 0; tam <= kNomeMaximo; ++tam) {
        ix.inicio[tam] = static_cast<std::uint8_t>(n);
        for (std::size_t i = 0; i < kTotalComandos; ++i)
            if (kComandos[i].nome.size() == tam) ix.ordem[n++] = static_cast<std::uint8_t>(i);
    }
    ix.inicio[kNomeMaximo + 1] = static_cast<std::uint8_t>(n);
    return ix;
}

constexpr IndicePorTamanho kIndice = montar_indice();

// Names within the matched lengths and unique; each row's count equals its
// keys, and no key repeats within a command.
constexpr bool declaracoes_validas() {
    for (std::size_t i = 0; i < kTotalComandos; ++i) {
        const auto& c = kComandos[i];
        if (c.nome.size() < kNomeMinimo || c.nome.size() > kNomeMaximo || c.n_argumentos > kMaxArgumentos) return false;
        for (std::size_t j = i + 1; j < kTotalComandos; ++j)
            if (kComandos[j].nome == c.nome) return false;
        for (std::size_t a = 0; a < kMaxArgumentos; ++a) {
            if (c.argumentos[a].chave.empty() != (a >= c.n_argumentos)) return false;
            for (std::size_t b = a + 1; b < c.n_argumentos; ++b)
                if (c.argumentos[b].chave == c.argumentos[a].chave) return false;
        }
    }
    return kIndice.inicio[kNomeMaximo + 1] == kTotalComandos;
}
static_assert(declaracoes_validas());

}  // namespace

std::span<const DeclaracaoComando> tabela_de_comandos() { return {kComandos, kTotalComandos}; }

const DeclaracaoComando* procurar_comando(std::string_view nome) {
    const std::size_t tam = nome.size();
    if (tam < kNomeMinimo || tam > kNomeMaximo) return nullptr;
    for (std::size_t k = kIndice.inicio[tam]; k < kIndice.inicio[tam + 1]; ++k) {
        const auto& c = kComandos[kIndice.ordem[k]];
        if (c.nome == nome) return &c;
    }
    return nullptr;
}

std::size_t indice_do_comando(const DeclaracaoComando& c) { return static_cast<std::size_t>(&c - kComandos); }

std::string_view nome_do_dono(Dono d) {
    switch (d) {
        case Dono::Despacho:
            return "despacho";
        case Dono::Config:
            return "configuração";
        case Dono::Idioma:
            return "idioma";
        case Dono::Log:
            return "log";
        case Dono::Barra:
            return "barra e painéis";
        case Dono::Janelas:
            return "janelas e atalhos";
        case Dono::Sistema:
            return "widgets do sistema";
        case Dono::Servicos:
            return "serviços online e agenda";
        case Dono::Ia:
            return "uso de IA";
        case Dono::Manutencao:
            return "atualizações e diagnóstico";
    }
    return "?";
}

}  // namespace trelvo::nucleo
