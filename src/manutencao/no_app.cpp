#include "manutencao/no_app.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

#include "aplicacao/idioma.hpp"
#include "barra/barra_windows/barra_windows.hpp"
#include "barra/barra_windows/reaplicar.hpp"
#include "barra/estado.hpp"
#include "contexto/contexto.hpp"
#include "manutencao/tela_cheia.hpp"
#include "nucleo/contexto_do_erro.hpp"
#include "nucleo/despacho/eventos.hpp"
#include "nucleo/fim_do_processo.hpp"
#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/thread.hpp"
#include "nucleo/utilidades.hpp"
#include "plataforma/abrir_destino.hpp"
#include "plataforma/linha_de_comando.hpp"
#include "plataforma/processos.hpp"
#include "plataforma/x11/x11_area_de_trabalho.hpp"

#ifndef TRELVO_SUPORTE_PT
#define TRELVO_SUPORTE_PT ""
#endif
#ifndef TRELVO_SUPORTE_EN
#define TRELVO_SUPORTE_EN ""
#endif

namespace trelvo::manutencao {

namespace {

// Taken as the program loads: whatever this process writes is newer.
const std::chrono::system_clock::time_point kInicioDoProcesso = std::chrono::system_clock::now();

std::optional<std::filesystem::path> pasta_do_instalador() {
    auto p = nucleo::pasta_de_dados();
    if (!p) return std::nullopt;
    return *p / "atualizacao";
}

}  // namespace

ManutencaoDoApp::ManutencaoDoApp(std::function<casca::Aplicacao*()> app, OpcoesDaManutencao opcoes)
    : app_(std::move(app)), opcoes_(opcoes) {}

ManutencaoDoApp::~ManutencaoDoApp() { parar(); }

ServicosManutencao ManutencaoDoApp::servicos(std::shared_ptr<aplicacao::EstadoConfig> config) {
    ServicosManutencao s;
    s.config = std::move(config);
    auto app = app_;
    s.atualizacao = [app]() -> std::shared_ptr<Atualizacao> {
        auto* a = app();
        return a ? a->estado<Atualizacao>() : nullptr;
    };
    s.atualizador = [this] {
        std::lock_guard lk(m_);
        return atualizador_;
    };
    s.tela_cheia = [] {
        // Linux has no system-wide "presentation" state; the window in front decides.
        nucleo::registrar_aviso_uma_vez("estado-notificacao", "atualizacao",
                                        "estado de apresentação do sistema indisponível");
        auto area = plataforma::abrir_area_de_trabalho_x11();
        return aplicativo_em_tela_cheia(barra::estado_da_janela_da_barra().tela_cheia.load(), std::nullopt, area.get());
    };
    s.reaplicar_barra_windows = [app] {
        if (auto* a = app()) barra::reaplicar_barra_windows(*a);
    };

    s.fontes.nome_produto = std::string(contexto::kNomeProduto);
    s.fontes.versao_app = std::string(contexto::kVersao);
    s.fontes.pasta_de_dados = [] { return nucleo::pasta_de_dados(); };
    s.fontes.ler_idioma = [] { return aplicacao::ler_idioma_windows(); };
    s.fontes.sistema = [] { return plataforma::ler_dados_do_sistema(); };
    s.fontes.monitor_principal = [app]() -> std::optional<MonitorPrincipal> {
        auto* a = app();
        auto j = a ? a->janela(std::string(contexto::kRotuloPrincipal)) : nullptr;
        if (!j) return std::nullopt;
        auto m = j->monitor_primario();
        if (!m || !*m) return std::nullopt;
        return MonitorPrincipal{(*m)->largura, (*m)->altura, (*m)->escala};
    };
    s.fontes.agora = [] { return std::chrono::system_clock::now(); };
    s.enderecos = {TRELVO_SUPORTE_PT, TRELVO_SUPORTE_EN};
    s.abrir = [](std::string_view destino) { return plataforma::abrir_destino(destino); };
    s.gerenciador = plataforma::criar_gerenciador_de_arquivos(s.abrir);
    return s;
}

nucleo::Status ManutencaoDoApp::registrar_atualizador(const nucleo::Json& config) {
    auto c = ler_config_atualizador(config);
    if (!c) return c.falha();
    AmbienteAtualizador amb;
    amb.agente = opcoes_.agente;
    amb.versao_atual = std::string(contexto::kVersao);
    amb.argumentos = plataforma::argumentos_do_processo();
    amb.antes_de_sair = [] { barra::restaurar_barra_windows(); };
    amb.pasta_do_instalador = pasta_do_instalador;
    amb.iniciar = [](const std::filesystem::path& programa, const std::vector<std::string>& args) {
        return plataforma::processos_do_sistema().iniciar_destacado(programa, args);
    };
    amb.sair = [](int codigo) { nucleo::encerrar_processo_ja(codigo); };
    std::lock_guard lk(m_);
    atualizador_ = std::make_shared<Atualizador>(std::move(*c), std::move(amb));
    return nucleo::Status::sucesso();
}

nucleo::Status ManutencaoDoApp::verificar_atualizacoes() {
    auto* a = app_();
    std::shared_ptr<Atualizador> atualizador;
    {
        std::lock_guard lk(m_);
        atualizador = atualizador_;
    }
    if (!a || !atualizador) return nucleo::erro("atualizador não registrado");
    auto estado = std::make_shared<Atualizacao>();
    a->gerenciar(estado);
    estado = a->estado<Atualizacao>();
    AmbienteVerificador amb;
    amb.estado = estado;
    if (opcoes_.primeira_verificacao) amb.primeira = *opcoes_.primeira_verificacao;
    amb.ciclo = [atualizador] {
        auto r = atualizador->consultar();
        if (!r) return r;
        return nucleo::Resultado<std::optional<RegistroAtualizacao>>(
            aceitar_lancamento(std::move(*r), atualizador->pasta()));
    };
    // Before the first check nothing of this run is being downloaded, and the
    // installer that put this copy in place has ended by then.
    amb.antes_da_primeira = [] {
        if (auto pasta = pasta_do_instalador()) remover_instaladores_antigos(*pasta, kInicioDoProcesso);
    };
    auto app = app_;
    amb.anunciar = [app](nucleo::Json versao) {
        if (auto* aplicacao = app())
            aplicacao->emitir_para("config", nucleo::evento<"atualizacao-disponivel">(), std::move(versao));
    };
    if (auto s = trabalhador_.iniciar([this, amb = std::move(amb)] {
            EsperaDoTrabalhador espera(trabalhador_);
            manutencao::verificar_atualizacoes(amb, espera);
        });
        !s)
        return nucleo::com_contexto("atualização: ", s.falha());
    return nucleo::Status::sucesso();
}

void ManutencaoDoApp::parar() { trabalhador_.parar(); }

}  // namespace trelvo::manutencao
