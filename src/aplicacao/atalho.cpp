#include "aplicacao/atalho.hpp"

namespace trelvo::aplicacao {

namespace {

using plataforma::JanelasAtalho;

constexpr int kPassosOrdemZ = 256;

EstadoJanela ler_estado(JanelasAtalho& w, std::optional<nucleo::IdJanela> alvo, nucleo::IdJanela frente) {
    EstadoJanela e;
    e.frente = frente;
    if (alvo && w.e_janela(*alvo)) {
        e.ativa = *alvo == frente;
        e.minimizada = w.minimizada(*alvo);
    }
    return e;
}

bool valida(JanelasAtalho& w, nucleo::IdJanela id) { return w.janela_listada(id) && w.e_janela(id); }

std::optional<nucleo::IdJanela> escolher_alvo(JanelasAtalho& w, const std::vector<nucleo::IdJanela>& ids,
                                              nucleo::IdJanela frente, bool nova) {
    std::size_t i = 0;
    while (i < ids.size() && !valida(w, ids[i])) ++i;
    if (i == ids.size()) return std::nullopt;
    const nucleo::IdJanela primeira = ids[i];
    if (nova || primeira == frente) return primeira;
    // A later window of the piece that is in front wins over the first one.
    for (std::size_t k = i + 1; k < ids.size(); ++k)
        if (ids[k] == frente && valida(w, ids[k])) return ids[k];
    return primeira;
}

void registrar_lancamento(ResultadoAtalho& r, const plataforma::Lancamento& l) {
    if (l.lancou) r.shellExecute = l.valor;
}

void minimizar_e_passar_o_foco(JanelasAtalho& w, nucleo::IdJanela alvo, ResultadoAtalho& r) {
    const auto proprio = w.processo_atual();
    std::optional<nucleo::IdJanela> sucessora;
    nucleo::IdJanela atual = alvo;
    for (int passo = 0; passo < kPassosOrdemZ; ++passo) {
        atual = w.proxima_na_ordem_z(atual);
        if (atual == 0 || atual == alvo) break;
        if (w.janela_alternavel(atual, proprio)) {
            sucessora = atual;
            break;
        }
    }
    w.minimizar(alvo);
    if (!w.minimizada(alvo)) return;

    std::vector<nucleo::IdJanela> candidatas;
    if (sucessora && w.janela_alternavel(*sucessora, proprio)) candidatas.push_back(*sucessora);
    const nucleo::IdJanela shell = w.janela_do_shell();
    if (shell != 0 && (!sucessora || shell != *sucessora)) candidatas.push_back(shell);
    for (nucleo::IdJanela c : candidatas) {
        // Another program that already took the foreground keeps it.
        const nucleo::IdJanela frente = w.janela_da_frente();
        const auto processo = frente != 0 ? w.processo_da_janela(frente) : 0;
        if (frente != 0 && processo != 0 && processo != proprio && frente != alvo) return;
        const bool ok = w.trazer_para_frente(c);
        r.focoAposMinimizar.emplace_back(c, ok);
        if (ok) return;
    }
}

void ativar(JanelasAtalho& w, nucleo::IdJanela alvo, ResultadoAtalho& r) {
    if (w.minimizada(alvo)) w.restaurar(alvo);
    r.winAntesAtivacao = static_cast<std::int64_t>(w.teclas_super() & 3);
    r.setForegroundWindow = w.trazer_para_frente(alvo);
    if (!*r.setForegroundWindow && w.janela_listada(alvo)) {
        if (w.minimizada(alvo)) w.restaurar(alvo);
        r.focarJanela = w.trazer_para_frente(alvo);
        w.lembrar_janela_ativa(alvo);
    }
}

}  // namespace

void to_json(nucleo::Json& j, const EstadoJanela& e) { nucleo::escrever_registro(j, e); }
void to_json(nucleo::Json& j, const ResultadoAtalho& r) { nucleo::escrever_registro(j, r); }

ResultadoAtalho agir_por_atalho(JanelasAtalho& w, const std::function<void()>& fechar_painel,
                                const std::vector<nucleo::IdJanela>& ids, const std::optional<std::string>& fixado,
                                bool nova) {
    ResultadoAtalho r;
    if (nova && !ids.empty() && fechar_painel) fechar_painel();
    const nucleo::IdJanela frente = w.janela_da_frente();
    const auto alvo = escolher_alvo(w, ids, frente, nova);
    r.hwnd = alvo;
    r.antes = ler_estado(w, alvo, frente);

    // A new window is started from what the window list knew of the target,
    // so a target that closed meanwhile still gets one; nothing else ever
    // acts on a target that is gone.
    const bool vivo = alvo && w.e_janela(*alvo);
    if (nova && alvo) {
        r.acao = AcaoAtalho::nova_janela;
        registrar_lancamento(r, w.abrir_nova_janela(*alvo));
    } else if (!vivo) {
        if (ids.empty() && fixado) {
            r.acao = AcaoAtalho::abrir_fixado;
            registrar_lancamento(r, w.abrir_fixado_conhecido(*fixado));
        } else {
            r.acao = AcaoAtalho::sem_janela;
        }
    } else if (*alvo == frente && !w.minimizada(*alvo)) {
        r.acao = AcaoAtalho::minimizar;
        minimizar_e_passar_o_foco(w, *alvo, r);
    } else {
        r.acao = AcaoAtalho::ativar;
        ativar(w, *alvo, r);
    }

    r.depois = ler_estado(w, alvo, w.janela_da_frente());
    if (r.acao == AcaoAtalho::minimizar) {
        r.ok = r.depois.minimizada.value_or(false);
    } else if (r.acao == AcaoAtalho::ativar) {
        r.ok = *r.setForegroundWindow || (r.depois.ativa.value_or(false) && r.depois.minimizada == false) ||
               r.focarJanela.value_or(false);
    } else {
        r.ok = r.shellExecute && *r.shellExecute >= 33;
    }
    return r;
}

}  // namespace trelvo::aplicacao
