#include "ia/leituras.hpp"

#include <array>
#include <utility>

#include "nucleo/numeros.hpp"

namespace trelvo::ia {

namespace {

constexpr std::array<std::string_view, 5> kTextosErro = {
    "login-ausente", "login-expirado", "arquivo-ilegivel", "muitas-consultas", "leitura",
};

const nucleo::Json* membro(const nucleo::Json& objeto, std::string_view chave) {
    if (!objeto.is_object()) return nullptr;
    auto it = objeto.find(chave);
    return it == objeto.end() ? nullptr : &*it;
}

}  // namespace

std::string_view texto_do_erro_claude(ErroClaude e) {
    auto i = static_cast<std::size_t>(e);
    return i < kTextosErro.size() ? kTextosErro[i] : kTextosErro[4];
}

std::optional<ErroClaude> erro_claude_do_texto(std::string_view texto) {
    for (std::size_t i = 0; i < kTextosErro.size(); ++i)
        if (kTextosErro[i] == texto) return static_cast<ErroClaude>(i);
    return std::nullopt;
}

void to_json(nucleo::Json& o, const Janela& j) {
    o = nucleo::Json::object();
    o["pct"] = j.pct;
    o["zeraEm"] = nucleo::json_ou_nulo(j.zeraEm);
}

void to_json(nucleo::Json& o, const Leitura& l) {
    o = nucleo::Json::object();
    o["cincoHoras"] = nucleo::json_ou_nulo(l.cincoHoras);
    o["semana"] = nucleo::json_ou_nulo(l.semana);
    o["lidoEm"] = l.lidoEm;
}

void to_json(nucleo::Json& o, const ModeloIa& m) {
    o = nucleo::Json::object();
    o["nome"] = m.nome;
    o["cincoHoras"] = nucleo::json_ou_nulo(m.cincoHoras);
    o["semana"] = nucleo::json_ou_nulo(m.semana);
}

void to_json(nucleo::Json& o, const Assinatura& a) {
    o = nucleo::Json::object();
    o["status"] = nucleo::json_ou_nulo(a.status);
    o["desde"] = nucleo::json_ou_nulo(a.desde);
    o["usoExtra"] = nucleo::json_ou_nulo(a.usoExtra);
}

void to_json(nucleo::Json& o, const ExtraClaude& e) {
    o = nucleo::Json::object();
    o["ligado"] = nucleo::json_ou_nulo(e.ligado);
    o["limite"] = nucleo::json_ou_nulo(e.limite);
    o["usado"] = nucleo::json_ou_nulo(e.usado);
    o["pct"] = nucleo::json_ou_nulo(e.pct);
}

void to_json(nucleo::Json& o, ErroClaude e) { o = std::string(texto_do_erro_claude(e)); }

std::optional<Janela> ler_janela_linha(const nucleo::Json& janela) {
    const nucleo::Json* uso = membro(janela, "used_percentage");
    if (!uso) return std::nullopt;
    Janela j;
    if (uso->is_number()) {
        j.pct = uso->get<double>();
    } else if (uso->is_string()) {
        auto v = nucleo::ler_decimal(uso->get_ref<const std::string&>());
        if (!v) return std::nullopt;
        j.pct = *v;
    } else {
        return std::nullopt;
    }
    if (const nucleo::Json* zera = membro(janela, "resets_at")) {
        if (zera->is_number()) {
            j.zeraEm = nucleo::inteiro_saturado(zera->get<double>());
        } else if (zera->is_string()) {
            if (auto v = nucleo::ler_decimal(zera->get_ref<const std::string&>()))
                j.zeraEm = nucleo::inteiro_saturado(*v);
        }
    }
    return j;
}

std::optional<Leitura> leitura_da_linha(const nucleo::Json& valor, std::int64_t lidoEm) {
    const nucleo::Json* limites = membro(valor, "rate_limits");
    if (!limites) return std::nullopt;
    Leitura l;
    l.lidoEm = lidoEm;
    if (const nucleo::Json* c = membro(*limites, "five_hour")) l.cincoHoras = ler_janela_linha(*c);
    if (const nucleo::Json* s = membro(*limites, "seven_day")) l.semana = ler_janela_linha(*s);
    if (!l.cincoHoras && !l.semana) return std::nullopt;
    return l;
}

}  // namespace trelvo::ia
