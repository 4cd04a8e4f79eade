#include "aplicacao/rascunhos.hpp"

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
        it = janela.emplace(widget, nucleo::Json::object()).first;
    }
    nucleo::Json junto = it->second;
    for (const auto& [chave, v] : mudancas.items()) junto[chave] = v;
    if (junto.dump().size() > kMaiorRascunho)
        return nucleo::erro("rascunho de " + widget + " grande demais (o limite é " + std::to_string(kMaiorRascunho) +
                            " bytes)");
    it->second = std::move(junto);
    return nucleo::Status::sucesso();
}

void RascunhosDeOpcoes::salvo(const std::string& widget, const nucleo::Json& mudancas) {
    if (!mudancas.is_object()) return;
    std::lock_guard lk(m_);
    for (auto j = porJanela_.begin(); j != porJanela_.end();) {
        auto it = j->second.find(widget);
        if (it != j->second.end()) {
            bool coberto = true;
            for (const auto& [chave, v] : it->second.items()) {
                if (!mudancas.contains(chave) || mudancas[chave] != v) {
                    coberto = false;
                    break;
                }
            }
            if (coberto) j->second.erase(it);
        }
        j = j->second.empty() ? porJanela_.erase(j) : std::next(j);
    }
}

std::vector<std::pair<std::string, nucleo::Json>> RascunhosDeOpcoes::tirar(const std::string& rotulo) {
    std::lock_guard lk(m_);
    std::vector<std::pair<std::string, nucleo::Json>> r;
    auto j = porJanela_.find(rotulo);
    if (j == porJanela_.end()) return r;
    for (auto& [widget, mudancas] : j->second) r.emplace_back(widget, std::move(mudancas));
    porJanela_.erase(j);
    return r;
}

bool RascunhosDeOpcoes::vazio() const {
    std::lock_guard lk(m_);
    return porJanela_.empty();
}

}  // namespace trelvo::aplicacao
