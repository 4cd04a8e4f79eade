// Quick actions over a recording desktop: every word of the table reaches
// the fake only (power actions included), the outcome is logged and the
// command answers null; words outside the table fail.
#include <gtest/gtest.h>

#include <fstream>

#include "ferramentas/apoio.hpp"
#include "nucleo/despacho/resposta_gravada.hpp"
#include "nucleo/pastas.hpp"
#include "plataforma/falsos/ferramentas_falsas.hpp"
#include "sistema/ferramentas/comandos.hpp"

namespace trelvo::sistema {
namespace {

std::string log_do_teste() {
    std::ifstream f(*nucleo::pasta_de_dados() / "trelvo.log");
    return {std::istreambuf_iterator<char>(f), {}};
}

TEST(AcaoWindows, CadaPalavraPedeSoAoFalsoOQueLheCorresponde) {
    plataforma::AcoesDoSistemaFalsas s;
    s.programas = {"gnome-control-center", "gio",   "xdg-open", "gnome-system-monitor",
                   "gnome-terminal",       "xterm", "baobab",   "gnome-screenshot"};
    AcoesWindows a(s);
    const std::pair<const char*, const char*> casos[] = {
        {"som", "iniciar gnome-control-center sound"},
        {"discos", "iniciar baobab"},
        {"armazenamento", "iniciar baobab"},
        {"lixeira", "iniciar gio open trash:///"},
        {"captura", "iniciar gnome-screenshot --interactive"},
        {"gerenciador", "iniciar gnome-system-monitor"},
        {"terminal", "iniciar gnome-terminal"},  // the first of the list that exists
        {"area-de-trabalho", "area"},
        {"trocar-teclado", "layout"},
        {"desligar", "energia desligar"},
        {"reiniciar", "energia reiniciar"},
        {"suspender", "energia suspender"},
        {"sair-conta", "energia sair_da_conta"},
    };
    for (const auto& [qual, pedido] : casos) {
        SCOPED_TRACE(qual);
        s.pedidos.clear();
        EXPECT_TRUE(a.executar(qual));
        EXPECT_EQ(s.pedidos, std::vector<std::string>{pedido});
    }
}

TEST(AcaoWindows, FalhasSoVaoAoLogEPalavraDesconhecidaFalha) {
    plataforma::AcoesDoSistemaFalsas s;
    s.programas = {"gnome-terminal"};
    s.falham = {"gnome-terminal"};
    s.falha_energia = "Interactive authentication required.";
    AcoesWindows a(s);
    EXPECT_TRUE(a.executar("terminal"));
    EXPECT_TRUE(a.executar("desligar"));
    EXPECT_TRUE(a.executar("eventos"));  // nothing on this system does it
    EXPECT_TRUE(a.executar("icones"));
    for (const char* fora : {"Som", "som ", "", "rm -rf"}) {
        const nucleo::Status r = a.executar(fora);
        ASSERT_FALSE(r) << fora;
        EXPECT_EQ(r.erro(), "ação desconhecida");
    }
    const std::string log = log_do_teste();
    for (const char* linha :
         {"terminal: erro (não iniciou gnome-terminal)", "desligar: erro (Interactive authentication required.)",
          "eventos: erro (sem equivalente neste sistema)", "icones: erro (área de trabalho indisponível)",
          "destino desconhecido: erro"})
        EXPECT_NE(log.find(linha), std::string::npos) << linha;
}

TEST(AcaoWindows, TodasAsPalavrasDaTabelaExistem) {
    const std::vector<std::string> esperadas = {
        "som",         "apps",         "rede",         "discos",         "armazenamento",
        "camera",      "captura",      "lixeira",      "sistema",        "eventos",
        "energia",     "hotspot",      "explorer",     "economia",       "gerenciador",
        "luz-noturna", "dispositivos", "nao-perturbe", "configuracoes",  "gerenciamento",
        "terminal",    "busca",        "executar",     "trocar-teclado", "area-de-trabalho",
        "icones",      "desligar",     "reiniciar",    "sair-conta",     "suspender"};
    EXPECT_EQ(palavras_das_acoes(), esperadas);
}

TEST(ComandosDasFerramentas, ArgumentosDaTabelaChegamAosCorpos) {
    auto f = std::make_shared<Ferramentas>();
    auto acoes = std::make_shared<plataforma::AcoesDoSistemaFalsas>();
    auto inibidor = std::make_shared<plataforma::InibidorFalso>();
    auto camera = std::make_shared<plataforma::RegistroCameraFalso>();
    auto fonte = std::make_shared<plataforma::PrimeiroPlanoFalso>();
    nucleo::RelogioFalso relogio;
    f->acoes = acoes;
    f->inibidor = inibidor;
    f->camera = camera;
    f->primeiro_plano = fonte;
    TempoDeTela::Opcoes op;
    op.arquivo = *nucleo::pasta_de_dados() / "tempo-de-tela.json";
    f->tempo_de_tela = std::make_shared<TempoDeTela>(*fonte, relogio, op);
    f->acordado = std::make_shared<ManterAcordado>(*inibidor);
    f->lixeiras = [] { return std::vector<std::filesystem::path>(); };
    f->recentes = [] { return std::optional<std::vector<plataforma::ArquivoRecente>>(); };
    nucleo::PoolBloqueante pool{nucleo::PoolBloqueante::Opcoes{1, 4, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d{pool};
    instalar_comandos_ferramentas(d, f);

    const auto chamar = [&](const std::string& nome, nucleo::Json args) {
        auto r = std::make_shared<nucleo::teste::RespostaGravada>();
        nucleo::atender_chamada(d, nucleo::ChamadaDespacho{nome, std::move(args), std::nullopt, r});
        EXPECT_TRUE(r->esperar());
        auto i = r->unico();
        return i.tipo == "ok" ? i.valor.dump() : i.tipo + ": " + i.valor.get<std::string>();
    };
    EXPECT_EQ(chamar("acao_windows", {{"qual", "area-de-trabalho"}}), "null");
    EXPECT_EQ(chamar("acao_windows", {{"qual", "Som"}}), "erro: ação desconhecida");
    EXPECT_TRUE(chamar("acao_windows", nucleo::Json::object()).starts_with("erro: invalid args `qual`"));
    EXPECT_EQ(chamar("tempo_de_tela", nucleo::Json::object()).substr(0, 33), R"({"total":0,"apps":[],"dias":[],"h)");
    EXPECT_TRUE(chamar("tempo_de_tela", {{"apagar", "sim"}}).starts_with("erro: invalid args"));
    EXPECT_EQ(chamar("manter_acordado", nucleo::Json::object()), "false");
    EXPECT_FALSE(f->acordado->iniciado());
    EXPECT_EQ(chamar("manter_acordado", {{"ligar", true}}), "true");
    EXPECT_EQ(chamar("camera", nucleo::Json::object()), "null");
    EXPECT_EQ(chamar("camera", {{"liberar", false}}), "false");
    camera->recusa_gravar = true;
    EXPECT_EQ(chamar("camera", {{"liberar", true}}), "erro: O Windows não deixou mudar a câmera.");
    EXPECT_EQ(chamar("lixeira", nucleo::Json::object()), R"({"itens":0,"bytes":0})");
    EXPECT_EQ(chamar("recentes", nucleo::Json::object()), "[]");
    EXPECT_EQ(chamar("abrir_recente", {{"nome", "Notas"}}), "erro: sem pasta");
    EXPECT_EQ(chamar("teclado", nucleo::Json::object()), R"("pt-BR")");
    EXPECT_EQ(chamar("app_empacotado", nucleo::Json::object()), "false");
    EXPECT_EQ(chamar("icones_area", nucleo::Json::object()), "null");
    EXPECT_EQ(chamar("menu_iniciar", nucleo::Json::object()), "null");
    f->parar();
    EXPECT_FALSE(inibidor->segurando());
}

}  // namespace
}  // namespace trelvo::sistema
