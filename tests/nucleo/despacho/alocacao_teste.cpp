// Matching a command name allocates nothing: every allocation of this test
// program is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "nucleo/despacho/tabela.hpp"

namespace {
std::atomic<long> g_alocacoes{0};
}

void* operator new(std::size_t n) {
    ++g_alocacoes;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

TEST(Alocacao, CasarNomesNaoAloca) {
    std::vector<std::string> nomes;
    for (const auto& c : trelvo::nucleo::tabela_de_comandos()) nomes.emplace_back(c.nome);
    for (const char* outro : {"", "sai", "LER_CONFIG", "ler_config ", "agenda_aviso_destino_testes"})
        nomes.emplace_back(outro);
    nomes.emplace_back(400, 'x');

    const long antes = g_alocacoes.load();
    std::size_t achados = 0;
    for (const auto& n : nomes)
        if (trelvo::nucleo::procurar_comando(n)) ++achados;
    EXPECT_EQ(g_alocacoes.load(), antes);
    EXPECT_EQ(achados, trelvo::nucleo::kTotalComandos);
}
