#include "ia/uso.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "ia/claude_local.hpp"
#include "ia/codex.hpp"
#include "ia/consulta_claude.hpp"
#include "nucleo/http/agente_http.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/utf8.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::ia {

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

constexpr std::string_view kWidgetCodex = "ia-codex";

bool e_pasta(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::int64_t> reinicio_da(const std::optional<Leitura>& l) {
    if (!l || !l->semana) return std::nullopt;
    return l->semana->zeraEm;
}

}  // namespace

std::optional<ServicoIa> servico_ia_do_texto(std::string_view t) {
    if (t == "claude") return ServicoIa::claude;
    if (t == "codex") return ServicoIa::codex;
    return std::nullopt;
}

void to_json(nucleo::Json& o, const UsoIa& u) { nucleo::escrever_registro(o, u); }
void to_json(nucleo::Json& o, const ReiniciosSemanais& r) { nucleo::escrever_registro(o, r); }

ServicoUsoIa::ServicoUsoIa(DependenciasUsoIa d)
    : d_(std::move(d)), relogio_(d_.relogio ? *d_.relogio : nucleo::relogio_padrao()) {
    if (!d_.agente) d_.agente = []() -> nucleo::AgenteHttp& { return nucleo::agente_http(); };
}

EstadoClaude ServicoUsoIa::copiar_estado_claude() {
    auto g = claude_.travar();
    return *g;
}

void ServicoUsoIa::buscar_claude(EstadoClaude& e, const LugaresIa& l, const std::optional<fs::path>& pasta,
                                 bool& abandonado) {
    e.ultima_consulta = relogio_.monotonico();
    e.tentar_em.reset();
    e.sem_credencial = false;
    if (!pasta) {
        e.erro = ErroClaude::LoginAusente;
        return;
    }
    int codigo = 0;
    auto texto = nucleo::ler_arquivo(*pasta / ".credentials.json", &codigo);
    if (!texto) {
        if (codigo == ENOENT || codigo == ENOTDIR) {
            e.consulta.reset();
            e.sem_credencial = true;
            e.erro.reset();
        } else {
            e.erro = ErroClaude::ArquivoIlegivel;
        }
        return;
    }
    auto cred = ler_credenciais(*texto);
    if (!cred) {
        e.erro = ErroClaude::ArquivoIlegivel;
        return;
    }
    std::string token;
    if (cred->claudeAiOauth && cred->claudeAiOauth->accessToken)
        token = nucleo::aparar_espacos_unicode(*cred->claudeAiOauth->accessToken);
    if (token.empty()) {
        e.erro = ErroClaude::LoginAusente;
        return;
    }
    auto r = consultar_uso_remoto(token, EndpointClaude{d_.agente(), d_.base_claude}, d_.em_uso, relogio_);
    if (std::holds_alternative<ConsultaAbandonada>(r)) {
        abandonado = true;
        return;
    }
    if (auto* codigo_erro = std::get_if<ErroClaude>(&r)) {
        e.erro = *codigo_erro;
        return;
    }
    auto& nova = std::get<ConsultaClaude>(r);
    if (nova.perfil_limitado && e.consulta) {
        nova.plano_claude = e.consulta->plano_claude;
        nova.assinatura = e.consulta->assinatura;
    }
    e.erro = nova.perfil_limitado ? std::optional(ErroClaude::MuitasConsultas) : std::nullopt;
    e.consulta = std::move(nova);
}

void ServicoUsoIa::coletar_claude(UsoIa& uso, bool forcar, bool parada, bool& abandonado) {
    if (!d_.em_uso(kWidgetClaude)) {
        abandonado = true;
        return;
    }
    const LugaresIa l = d_.lugares();
    const auto pasta = pasta_config_claude(l);
    bool instalado = false, ligado = false, settings_ilegivel = false;
    if (pasta) {
        instalado = e_pasta(*pasta);
        auto s = ler_settings_claude(*pasta / "settings.json");
        if (s) ligado = linha_e_nossa(*s);
        else settings_ilegivel = true;
    }

    EstadoClaude e;
    {
        auto g = claude_.travar();  // a poisoned state is used anyway
        if (!d_.em_uso(kWidgetClaude)) {
            abandonado = true;
            return;
        }
        const std::int64_t intervalo = g->tentar_em ? kIntervaloParado
                                       : forcar     ? kIntervaloForcado
                                       : parada     ? kIntervaloParado
                                                    : kIntervaloNormal;
        const bool devida =
            !g->ultima_consulta ||
            std::chrono::duration_cast<std::chrono::seconds>(relogio_.monotonico() - *g->ultima_consulta).count() >=
                intervalo;
        if (devida) {
            buscar_claude(*g, l, pasta, abandonado);
            if (abandonado) return;
            if (g->erro == ErroClaude::MuitasConsultas) {
                g->ultima_consulta = relogio_.monotonico();
                g->tentar_em = nucleo::unix_milissegundos(relogio_.agora()) + kEsperaMuitasConsultasMs;
            }
        }
        e = *g;
    }
    if (!d_.em_uso(kWidgetClaude)) {
        abandonado = true;
        return;
    }

    LeituraClaudeJson reserva;
    if (e.sem_credencial && instalado) reserva = ler_claude_json(l);
    if (e.consulta && e.consulta->leitura_remota) uso.claude = e.consulta->leitura_remota;
    else if (auto* r = std::get_if<Leitura>(&reserva)) uso.claude = *r;

    if (!uso.claude && !e.erro) {
        if (!e.sem_credencial) uso.claudeMotivo = MotivoIa::sem_sessao;
        else if (!instalado) uso.claudeMotivo = MotivoIa::ausente;
        else if (settings_ilegivel || std::holds_alternative<ClaudeJsonIlegivel>(reserva))
            uso.claudeMotivo = MotivoIa::arquivo_ilegivel;
        else if (ligado) uso.claudeMotivo = MotivoIa::sem_sessao;
        else uso.claudeMotivo = MotivoIa::desligado;
    }
    if (e.consulta) {
        uso.claudePlano = e.consulta->plano_claude;
        uso.claudeAssinatura = e.consulta->assinatura;
        uso.claudeExtra = e.consulta->extra;
        uso.claudeModelos = e.consulta->modelos;
    }
    uso.claudeHistorico = registrar_semana(e.consulta, caminho_claude_semana(l),
                                           static_cast<std::int64_t>(nucleo::unix_segundos(relogio_.agora())));
    uso.claudeInstalado = instalado;
    uso.claudeLigado = ligado;
    uso.claudeSemCredencial = e.sem_credencial;
    uso.claudeErro = e.erro;
    uso.claudeTentarEm = e.tentar_em;
}

bool ServicoUsoIa::atualizar_reinicio(ServicoIa servico, steady_clock::time_point inicio,
                                      std::optional<std::int64_t> novo) {
    std::lock_guard lk(m_reinicios_);
    auto& slot = servico == ServicoIa::claude ? reinicio_claude_ : reinicio_codex_;
    if (!slot) {
        slot = Slot{inicio, novo};
        return novo.has_value();
    }
    // A call that began later already stored its result.
    if (slot->calculado_em > inicio) return false;
    const bool mudou = slot->reinicio_semanal != novo;
    slot = Slot{inicio, novo};
    return mudou;
}

ServicoUsoIa::Coleta ServicoUsoIa::coletar_uso_ia(ServicoIa servico, bool forcar, bool parada) {
    const auto inicio = relogio_.monotonico();
    Coleta c;
    bool abandonado = false;
    if (servico == ServicoIa::claude) {
        coletar_claude(c.uso, forcar, parada, abandonado);
    } else if (!d_.em_uso(kWidgetCodex)) {
        abandonado = true;
    } else {
        auto r = ler_sessao_codex(d_.lugares());
        c.uso.codexInstalado = r.instalado;
        c.uso.codex = r.leitura;
        c.uso.codexMotivo = r.motivo;
    }
    if (abandonado || !d_.em_uso(servico == ServicoIa::claude ? kWidgetClaude : kWidgetCodex)) return {};
    c.reinicios_mudaram =
        atualizar_reinicio(servico, inicio, reinicio_da(servico == ServicoIa::claude ? c.uso.claude : c.uso.codex));
    return c;
}

ReiniciosSemanais ServicoUsoIa::reinicios_semanais() {
    // Asked before the lock: em_uso takes the configuration lock.
    const bool claude = d_.em_uso(kWidgetClaude), codex = d_.em_uso(kWidgetCodex);
    std::lock_guard lk(m_reinicios_);
    ReiniciosSemanais r;
    if (reinicio_claude_ && claude) r.claude = reinicio_claude_->reinicio_semanal;
    if (reinicio_codex_ && codex) r.codex = reinicio_codex_->reinicio_semanal;
    return r;
}

}  // namespace trelvo::ia
