#include "aplicacao/rascunhos.hpp"

#include <utility>

namespace trelvo::aplicacao {

nucleo::Status RascunhosDeOpcoes::anotar(const std::string& rotulo, const std::string& widget,
                                         const nucleo::Json& mudancas) {
    if (!mudancas.is_object()) return nucleo::erro("rascunho de " + widget + " não é um objeto");
    const std::size_t tamanho = mudancas.dump().size();
    if (tamanho > kMaiorRascunho)
        return nucleo::erro("rascunho de " + widget + " grande demais (" + std::to_string(tamanho) +
                            " bytes, o limite é " + std::to_string(kMaiorRascunho) + ")");
    std::lock_guard lk(m_);
    auto& janela = porJanela_[rotulo];
    auto it = janela.find(widget);
    if (it == janela.end()) {
        if (mudancas.empty()) {
            if (janela.empty()) porJanela_.erase(rotulo);
            return nucleo::Status::sucesso();
        }
        if (janela.size() >= kRascunhosPorJanela)
            return nucleo::erro("rascunhos demais em " + rotulo + " (o limite é " +
                                std::to_string(kRascunhosPorJanela) + ")");
        it = janela.emplace(widget, Guardado{nucleo::Json::object(), {}}).first;
    }
    nucleo::Json junto = it->second.mudancas;
    for (const auto& [chave, v] : mudancas.items()) junto[chave] = v;
    if (junto.dump().size() > kMaiorRascunho)
        return nucleo::erro("rascunho de " + widget + " grande demais (o limite é " + std::to_string(kMaiorRascunho) +
                            " bytes)");
    const std::uint64_t revisao = ++revisao_;
    for (const auto& [chave, v] : mudancas.items()) it->second.revisoes[chave] = revisao;
    it->second.mudancas = std::move(junto);
    return nucleo::Status::sucesso();
}

void RascunhosDeOpcoes::salvo(const std::string& widget, const nucleo::Json& mudancas,
                              const RevisoesDoRascunho* de_rascunho) {
    if (!mudancas.is_object()) return;
    std::lock_guard lk(m_);
    // A save is newer than every report so far; a report written is as new as it was.
    const std::uint64_t nova = ++revisao_;
    for (auto j = porJanela_.begin(); j != porJanela_.end();) {
        auto it = j->second.find(widget);
        if (it != j->second.end()) {
            Guardado& g = it->second;
            for (const auto& [chave, v] : mudancas.items()) {
                auto r = g.revisoes.find(chave);
                if (r == g.revisoes.end()) continue;
                std::uint64_t escrita = nova;
                if (de_rascunho) {
                    auto d = de_rascunho->find(chave);
                    escrita = d == de_rascunho->end() ? 0 : d->second;
                }
                if (r->second < escrita) {
                    g.revisoes.erase(r);
                    g.mudancas.erase(chave);
                }
            }
            if (g.revisoes.empty()) j->second.erase(it);
        }
        j = j->second.empty() ? porJanela_.erase(j) : std::next(j);
    }
}

std::vector<RascunhoDeWidget> RascunhosDeOpcoes::tirar(const std::string& rotulo) {
    std::lock_guard lk(m_);
    std::vector<RascunhoDeWidget> r;
    auto j = porJanela_.find(rotulo);
    if (j == porJanela_.end()) return r;
    for (auto& [widget, g] : j->second) {
        // A member another window reported after this one is left to that window's save or report.
        RascunhoDeWidget d{widget, nucleo::Json::object(), {}};
        for (const auto& [chave, v] : g.mudancas.items()) {
            const std::uint64_t revisao = g.revisoes[chave];
            bool mais_nova_noutra = false;
            for (const auto& [outro, widgets] : porJanela_) {
                if (outro == rotulo) continue;
                auto w = widgets.find(widget);
                if (w == widgets.end()) continue;
                auto rv = w->second.revisoes.find(chave);
                if (rv != w->second.revisoes.end() && rv->second > revisao) mais_nova_noutra = true;
            }
            if (mais_nova_noutra) continue;
            d.mudancas[chave] = v;
            d.revisoes[chave] = revisao;
        }
        if (!d.revisoes.empty()) r.push_back(std::move(d));
    }
    porJanela_.erase(j);
    return r;
}

std::vector<RascunhoDeWidget> RascunhosDeOpcoes::tirar_todos() {
    std::lock_guard lk(m_);
    // One write per widget: each member as it was reported last, by whichever window.
    std::map<std::string, RascunhoDeWidget> porWidget;
    std::vector<std::string> ordem;
    for (const auto& [rotulo, widgets] : porJanela_) {
        for (const auto& [widget, g] : widgets) {
            auto [it, novo] = porWidget.try_emplace(widget, RascunhoDeWidget{widget, nucleo::Json::object(), {}});
            if (novo) ordem.push_back(widget);
            for (const auto& [chave, v] : g.mudancas.items()) {
                auto rv = g.revisoes.find(chave);
                const std::uint64_t revisao = rv == g.revisoes.end() ? 0 : rv->second;
                auto& atual = it->second;
                auto ja = atual.revisoes.find(chave);
                if (ja != atual.revisoes.end() && ja->second >= revisao) continue;
                atual.mudancas[chave] = v;
                atual.revisoes[chave] = revisao;
            }
        }
    }
    porJanela_.clear();
    std::vector<RascunhoDeWidget> r;
    for (const auto& w : ordem) r.push_back(std::move(porWidget[w]));
    return r;
}

bool RascunhosDeOpcoes::vazio() const {
    std::lock_guard lk(m_);
    return porJanela_.empty();
}

}  // namespace trelvo::aplicacao
