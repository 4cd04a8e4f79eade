#include "ia/leituras.hpp"

#include <array>
#include <utility>

#include "nucleo/numeros.hpp"

namespace trelvo::ia {

namespace {

constexpr auto kTextosErro = textos_do_enum(std::type_identity<ErroClaude>{});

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

void to_json(nucleo::Json& o, const Janela& j) { nucleo::escrever_registro(o, j); }
void to_json(nucleo::Json& o, const Leitura& l) { nucleo::escrever_registro(o, l); }
void to_json(nucleo::Json& o, const ModeloIa& m) { nucleo::escrever_registro(o, m); }
void to_json(nucleo::Json& o, const Assinatura& a) { nucleo::escrever_registro(o, a); }
void to_json(nucleo::Json& o, const ExtraClaude& e) { nucleo::escrever_registro(o, e); }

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
