#include "sistema/conexoes/notificacoes.hpp"

#include <algorithm>

#include "nucleo/log.hpp"
#include "nucleo/texto.hpp"

namespace trelvo::sistema {

bool eh_whatsapp(std::string_view texto) {
    return nucleo::minusculas_ascii(texto).find("whatsapp") != std::string::npos;
}

void to_json(nucleo::Json& j, const Notificacao& n) { nucleo::escrever_registro(j, n); }

void to_json(nucleo::Json& j, const EstadoNotificacoes& e) { nucleo::escrever_registro(j, e); }

namespace {

class OuvinteDaCaixa final : public OuvinteDeNotificacoes {
public:
    explicit OuvinteDaCaixa(std::shared_ptr<plataforma::CaixaDeNotificacoes> caixa) : caixa_(std::move(caixa)) {}

    std::optional<AcessoNotificacoes> acesso(bool) override {
        if (const nucleo::Status s = caixa_->ouvir(); !s) {
            nucleo::registrar_aviso_uma_vez("notificacoes-ouvinte", "notificacoes",
                                            "notificações indisponíveis: " + s.erro());
            return std::nullopt;
        }
        return AcessoNotificacoes::permitido;
    }

    std::optional<std::vector<NotificacaoLida>> listar() override {
        std::vector<NotificacaoLida> r;
        for (auto& n : caixa_->recebidas()) {
            NotificacaoLida l;
            if (!n.app.empty()) l.app = std::move(n.app);
            l.quando = n.quando;
            l.textos = std::vector<std::string>{std::move(n.titulo)};
            if (!n.texto.empty()) l.textos->push_back(std::move(n.texto));
            r.push_back(std::move(l));
        }
        return r;
    }

    bool precisa_de_pacote() const override { return false; }

private:
    std::shared_ptr<plataforma::CaixaDeNotificacoes> caixa_;
};

}  // namespace

std::shared_ptr<OuvinteDeNotificacoes> ouvinte_da_caixa(std::shared_ptr<plataforma::CaixaDeNotificacoes> caixa) {
    return std::make_shared<OuvinteDaCaixa>(std::move(caixa));
}

EstadoNotificacoes ler_notificacoes(const FontesDeNotificacoes& f, std::optional<std::string> widget, bool pedir) {
    const std::string tipo = widget ? *widget : (f.em_uso("notificacoes") ? "notificacoes" : "whatsapp");
    const auto inativo = [&] { return !f.em_uso(tipo); };
    if (inativo()) return {SituacaoNotificacoes::inativo, {}};
    if (!f.ouvinte || (f.ouvinte->precisa_de_pacote() && !f.empacotado()))
        return {SituacaoNotificacoes::indisponivel, {}};
    const auto acesso = f.ouvinte->acesso(pedir);
    if (!acesso) return {SituacaoNotificacoes::indisponivel, {}};
    if (*acesso == AcessoNotificacoes::negado) return {SituacaoNotificacoes::negado, {}};
    if (*acesso == AcessoNotificacoes::pendente) return {SituacaoNotificacoes::pendente, {}};
    if (inativo()) return {SituacaoNotificacoes::inativo, {}};
    auto lidas = f.ouvinte->listar();
    if (!lidas) return {SituacaoNotificacoes::permitido, {}};
    if (inativo()) return {SituacaoNotificacoes::inativo, {}};

    std::vector<NotificacaoLida> mantidas;
    for (auto& n : *lidas) {
        if (tipo == "whatsapp" && !eh_whatsapp(n.app.value_or("")) && !eh_whatsapp(n.id_do_app.value_or(""))) continue;
        mantidas.push_back(std::move(n));
    }
    std::stable_sort(mantidas.begin(), mantidas.end(),
                     [](const auto& a, const auto& b) { return a.quando.value_or(0) > b.quando.value_or(0); });
    if (inativo()) return {SituacaoNotificacoes::inativo, {}};
    EstadoNotificacoes e{SituacaoNotificacoes::permitido, {}};
    for (std::size_t i = 0; i < mantidas.size() && i < kMaxNotificacoes; ++i) {
        const auto& n = mantidas[i];
        Notificacao x;
        x.app = n.app.value_or("");
        x.quando = n.quando.value_or(0);
        if (n.textos && !n.textos->empty()) {
            x.titulo = n.textos->front();
            for (std::size_t k = 1; k < n.textos->size(); ++k) {
                if (k > 1) x.texto += ' ';
                x.texto += (*n.textos)[k];
            }
        }
        e.lista.push_back(std::move(x));
    }
    return e;
}

}  // namespace trelvo::sistema
