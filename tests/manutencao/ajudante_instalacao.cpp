// A stand-in for the bar at the moment of an update: checks the loopback
// update server, then runs the install command body, which ends this process
// once the installer has started. Any return is a failure.

#include <cstdio>
#include <cstdlib>

#include "barra/barra_windows/barra_windows.hpp"
#include "manutencao/atualizacao.hpp"
#include "manutencao/minisign.hpp"
#include "nucleo/fim_do_processo.hpp"
#include "nucleo/pastas.hpp"
#include "plataforma/linha_de_comando.hpp"
#include "plataforma/processos.hpp"

using namespace trelvo;
using namespace trelvo::manutencao;

int main() {
    nucleo::ConfigAgenteHttp c = nucleo::config_agente_padrao();
    c.proxy = "";
    c.teste =
        nucleo::OpcoesTesteHttp{{std::getenv("TESTE_CONECTAR")}, manutencao::teste::ler_tudo(std::getenv("TESTE_CA"))};
    auto agente = nucleo::criar_agente_curl(c);
    auto config = ler_config_atualizador(
        nucleo::Json{{"endpoints", {"https://atualizacoes.exemplo.test/velunor/download/latest.json"}},
                     {"pubkey", std::getenv("TESTE_PUBKEY")}});
    if (!config) {
        std::fprintf(stderr, "%s\n", config.erro().c_str());
        return 3;
    }
    AmbienteAtualizador amb;
    amb.agente = agente.get();
    amb.versao_atual = "0.9.0";
    amb.alvo = {"linux", "x86_64", std::nullopt};
    amb.argumentos = plataforma::argumentos_do_processo();
    amb.antes_de_sair = [] { barra::restaurar_barra_windows(); };
    amb.pasta_do_instalador = []() -> std::optional<std::filesystem::path> {
        return *nucleo::pasta_de_dados() / "atualizacao";
    };
    amb.iniciar = [](const std::filesystem::path& p, const std::vector<std::string>& a) {
        return plataforma::processos_do_sistema().iniciar_destacado(p, a);
    };
    amb.sair = [](int codigo) { nucleo::encerrar_processo_ja(codigo); };
    auto atualizador = std::make_shared<Atualizador>(*config, amb);

    AmbienteVerificador v;
    v.estado = std::make_shared<Atualizacao>();
    v.ciclo = [&] {
        auto r = atualizador->consultar();
        if (!r) return r;
        return nucleo::Resultado<std::optional<RegistroAtualizacao>>(
            aceitar_lancamento(std::move(*r), atualizador->pasta()));
    };
    executar_ciclo(v);
    if (!atualizacao_disponivel(v.estado).is_string()) return 4;

    AmbienteInstalacao ai;
    ai.estado = v.estado;
    ai.atualizador = atualizador;
    ai.tela_cheia = [] { return false; };
    auto s = instalar_atualizacao(ai, "config");
    std::fprintf(stderr, "instalar_atualizacao voltou: %s\n", s ? "sem erro" : s.erro().c_str());
    return 2;
}
