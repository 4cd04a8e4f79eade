// What can't be started at all is said once in the log, whatever the
// number of clicks, with what is wrong: a launcher whose program is not
// installed is not a broken file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ferramentas/apoio.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "nucleo/pastas.hpp"
#include "plataforma/gio/lancador_gio.hpp"

namespace trelvo::plataforma {
namespace {

namespace fs = std::filesystem;

std::string ler_log() {
    std::ifstream f(*nucleo::pasta_de_dados() / "trelvo.log");
    std::ostringstream log;
    log << f.rdbuf();
    return log.str();
}

TEST(LancadorGio, OQueNaoSePodeAbrirEDitoUmaVez) {
    teste::PastaTemporaria tmp;
    {
        std::ofstream lixo(*tmp / "lixo.desktop", std::ios::binary);
        for (int i = 0; i < 4096; ++i) lixo.put(static_cast<char>((i * 131 + 7) % 256));
    }
    {
        std::ofstream texto(*tmp / "sem-permissao");
        texto << "#!/bin/sh\n";
    }
    ::chmod((*tmp / "sem-permissao").c_str(), 0644);
    const auto lancador_de = [&](const char* nome, const std::string& linhas) {
        std::ofstream f(*tmp / nome);
        f << "[Desktop Entry]\nType=Application\nName=Teste\n" << linhas;
    };
    const std::string ausente = "/nao-existe-" + tmp->filename().string() + "/programa";
    lancador_de("sem-programa.desktop", "Exec=" + ausente + " %U\n");
    lancador_de("tenta-sem-programa.desktop", "TryExec=" + ausente + "\nExec=sh\n");
    lancador_de("exec-quebrado.desktop", "Exec=\"sem fim\n");

    struct Caso {
        AlvoDeLancamento alvo;
        std::string motivo;
        std::int64_t valor = 0;
    };
    const auto atalho = [&](const char* nome) {
        return AlvoDeLancamento{AlvoDeLancamento::Tipo::atalho, (*tmp / nome).string()};
    };
    const std::vector<Caso> casos{
        {atalho("lixo.desktop"), "o arquivo não é um lançador válido"},
        {atalho("exec-quebrado.desktop"), "o arquivo não é um lançador válido"},
        {atalho("sem-programa.desktop"), "o programa do lançador não está instalado", kProgramaAusente},
        {atalho("tenta-sem-programa.desktop"), "o programa do lançador não está instalado", kProgramaAusente},
        // Named after the temporary folder: another run's line can't count here.
        {{AlvoDeLancamento::Tipo::aplicativo, "nada-instalado-" + tmp->filename().string()},
         "nenhum aplicativo instalado com essa identidade"},
        {{AlvoDeLancamento::Tipo::programa, (*tmp / "sem-permissao").string()},
         "não é um programa que se possa executar"},
    };
    auto lancador = criar_lancador_gio();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.alvo.valor);
        for (int clique = 0; clique < 3; ++clique) {
            const auto l = lancador->lancar(c.alvo);
            EXPECT_FALSE(l.lancou);
            EXPECT_EQ(l.valor, c.valor);
        }
        const std::string linha = "não foi possível abrir " + c.alvo.valor + ": " + c.motivo;
        EXPECT_EQ(teste::ocorrencias(ler_log(), linha), 1u) << ler_log();
    }
    EXPECT_NE(ler_log().find("\"nivel\":\"aviso\",\"origem\":\"janelas\""), std::string::npos);
}

}  // namespace
}  // namespace trelvo::plataforma
