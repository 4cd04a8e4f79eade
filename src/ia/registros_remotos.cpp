#include "ia/registros_remotos.hpp"

#include <utility>

#include "nucleo/contexto_do_erro.hpp"
#include "nucleo/datas.hpp"
#include "nucleo/numeros.hpp"

namespace trelvo::ia {

namespace {

// Reads one record object: every access names its key, so a repeated key is
// an error only for the keys the record lists.
class LeitorRegistro {
public:
    // The first error met anywhere in the document lands in erro.
    LeitorRegistro(const nucleo::DocumentoJson& doc, const nucleo::Json& objeto, std::string ponteiro, std::string nome,
                   std::optional<std::string>& erro)
        : doc_(doc), objeto_(objeto), ponteiro_(std::move(ponteiro)), nome_(std::move(nome)), erro_(&erro) {}

    // Null or missing gives nullptr; an error text is set for a repeat.
    const nucleo::Json* valor(std::string_view chave) {
        for (const auto& d : doc_.duplicadas) {
            if (d.objeto == ponteiro_ && d.chave == chave) {
                falhar("chave repetida \"" + std::string(chave) + "\"");
                return nullptr;
            }
        }
        auto it = objeto_.find(chave);
        if (it == objeto_.end() || it->is_null()) return nullptr;
        return &*it;
    }

    std::optional<double> numero(std::string_view chave) {
        const nucleo::Json* v = valor(chave);
        if (!v) return std::nullopt;
        if (!v->is_number()) return tipo_errado<double>(chave, "um número");
        return v->get<double>();
    }

    std::optional<bool> booleano(std::string_view chave) {
        const nucleo::Json* v = valor(chave);
        if (!v) return std::nullopt;
        if (!v->is_boolean()) return tipo_errado<bool>(chave, "verdadeiro ou falso");
        return v->get<bool>();
    }

    std::optional<std::string> texto(std::string_view chave) {
        const nucleo::Json* v = valor(chave);
        if (!v) return std::nullopt;
        if (!v->is_string()) return tipo_errado<std::string>(chave, "um texto");
        return v->get<std::string>();
    }

    // A nested record: nullopt for null or missing, else a reader of it.
    std::optional<LeitorRegistro> objeto(std::string_view chave) {
        const nucleo::Json* v = valor(chave);
        if (!v) return std::nullopt;
        if (!v->is_object()) return tipo_errado<LeitorRegistro>(chave, "um objeto");
        return LeitorRegistro(doc_, *v, nucleo::ponteiro_filho(ponteiro_, chave), nome_ + "." + std::string(chave),
                              *erro_);
    }

private:
    template <typename T>
    std::optional<T> tipo_errado(std::string_view chave, std::string_view esperado) {
        falhar("\"" + std::string(chave) + "\" em " + nome_ + " deveria ser " + std::string(esperado));
        return std::nullopt;
    }
    void falhar(std::string texto) {
        if (!*erro_) *erro_ = std::move(texto);
    }

    const nucleo::DocumentoJson& doc_;
    const nucleo::Json& objeto_;
    std::string ponteiro_;
    std::string nome_;
    std::optional<std::string>* erro_;
};

template <typename F>
auto ler_documento(std::string_view texto, std::string_view nome, F&& ler)
    -> nucleo::Resultado<decltype(ler(std::declval<LeitorRegistro&>()))> {
    using R = decltype(ler(std::declval<LeitorRegistro&>()));
    nucleo::OpcoesLeituraJson opcoes;
    opcoes.duplicadas_sao_erro = false;
    auto doc = nucleo::ler_json_documento(texto, opcoes);
    if (!doc) return nucleo::com_contexto(std::string(nome) + " ilegível: ", doc.falha());
    if (!doc->valor.is_object()) return nucleo::erro(std::string(nome) + " ilegível: o documento não é um objeto");
    std::optional<std::string> falha;
    LeitorRegistro raiz(*doc, doc->valor, "", std::string(nome), falha);
    R r = ler(raiz);
    if (falha) return nucleo::erro(std::string(nome) + " ilegível: " + *falha);
    return r;
}

std::optional<JanelaRemota> janela_remota(LeitorRegistro& pai, std::string_view chave) {
    auto o = pai.objeto(chave);
    if (!o) return std::nullopt;
    auto& l = *o;
    JanelaRemota j;
    j.utilization = l.numero("utilization");
    j.used_percentage = l.numero("used_percentage");
    if (const nucleo::Json* r = l.valor("resets_at")) j.resets_at = *r;
    return j;
}

bool e_continuacao(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

nucleo::Resultado<Credenciais> ler_credenciais(std::string_view texto) {
    return ler_documento(texto, "credenciais", [](LeitorRegistro& raiz) {
        Credenciais c;
        if (auto o = raiz.objeto("claudeAiOauth")) {
            auto& l = *o;
            c.claudeAiOauth = CredencialOauth{l.texto("accessToken")};
        }
        return c;
    });
}

nucleo::Resultado<UsoRemoto> ler_uso_remoto(std::string_view texto) {
    return ler_documento(texto, "uso", [](LeitorRegistro& raiz) {
        UsoRemoto u;
        u.five_hour = janela_remota(raiz, "five_hour");
        u.seven_day = janela_remota(raiz, "seven_day");
        u.five_hour_sonnet = janela_remota(raiz, "five_hour_sonnet");
        u.seven_day_sonnet = janela_remota(raiz, "seven_day_sonnet");
        u.five_hour_opus = janela_remota(raiz, "five_hour_opus");
        u.seven_day_opus = janela_remota(raiz, "seven_day_opus");
        if (auto o = raiz.objeto("extra_usage")) {
            auto& l = *o;
            ExtraRemoto e;
            e.is_enabled = l.booleano("is_enabled");
            e.monthly_limit = l.numero("monthly_limit");
            e.used_credits = l.numero("used_credits");
            e.utilization = l.numero("utilization");
            u.extra_usage = e;
        }
        return u;
    });
}

nucleo::Resultado<PerfilRemoto> ler_perfil_remoto(std::string_view texto) {
    return ler_documento(texto, "perfil", [](LeitorRegistro& raiz) {
        PerfilRemoto p;
        if (auto o = raiz.objeto("account")) {
            auto& l = *o;
            p.account = ContaRemota{l.booleano("has_claude_max"), l.booleano("has_claude_pro")};
        }
        if (auto o = raiz.objeto("organization")) {
            auto& l = *o;
            OrganizacaoRemota g;
            g.organization_type = l.texto("organization_type");
            g.rate_limit_tier = l.texto("rate_limit_tier");
            g.subscription_status = l.texto("subscription_status");
            g.subscription_created_at = l.texto("subscription_created_at");
            g.has_extra_usage_enabled = l.booleano("has_extra_usage_enabled");
            p.organization = g;
        }
        return p;
    });
}

std::optional<Janela> converter_janela_remota(const JanelaRemota& remota) {
    std::optional<double> pct = remota.utilization ? remota.utilization : remota.used_percentage;
    if (!pct) return std::nullopt;
    Janela j;
    j.pct = *pct;
    const nucleo::Json& r = remota.resets_at;
    if (r.is_number()) {
        j.zeraEm = nucleo::inteiro_saturado(r.get<double>());
    } else if (r.is_string()) {
        const auto& t = r.get_ref<const std::string&>();
        if (auto v = nucleo::ler_decimal(t)) {
            j.zeraEm = nucleo::inteiro_saturado(*v);
        } else {
            j.zeraEm = ler_data_hora(t);
        }
    }
    return j;
}

std::optional<std::int64_t> ler_numero_entre(std::string_view texto, std::size_t inicio, std::size_t fim) {
    if (fim > texto.size() || inicio > fim) return std::nullopt;
    auto dentro = [&](std::size_t i) {
        return i < texto.size() && e_continuacao(static_cast<unsigned char>(texto[i]));
    };
    if (dentro(inicio) || dentro(fim)) return std::nullopt;
    std::string_view s = texto.substr(inicio, fim - inicio);
    bool negativo = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negativo = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return negativo ? -v : v;
}

std::optional<std::int64_t> ler_data_hora(std::string_view t) {
    if (t.size() < 19) return std::nullopt;
    auto ano = ler_numero_entre(t, 0, 4);
    auto mes = ler_numero_entre(t, 5, 7);
    auto dia = ler_numero_entre(t, 8, 10);
    auto hora = ler_numero_entre(t, 11, 13);
    auto minuto = ler_numero_entre(t, 14, 16);
    auto segundo = ler_numero_entre(t, 17, 19);
    if (!ano || !mes || !dia || !hora || !minuto || !segundo) return std::nullopt;
    if (t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != 't' && t[10] != ' ') || t[13] != ':' || t[16] != ':')
        return std::nullopt;
    if (*mes < 1 || *mes > 12 || *dia < 1 || *dia > 31 || *hora >= 24 || *minuto >= 60 || *segundo > 60)
        return std::nullopt;
    const std::int64_t base = nucleo::dias_da_data(*ano, *mes, *dia) * 86400 + *hora * 3600 + *minuto * 60 + *segundo;

    const std::size_t zona = t.find_first_of("Zz+-", 19);
    if (zona == std::string_view::npos) return std::nullopt;  // no zone: ambiguous
    if (t[zona] == 'Z' || t[zona] == 'z') {
        if (zona + 1 != t.size()) return std::nullopt;
        return base;
    }
    const std::size_t seguem = t.size() - zona - 1;
    if (seguem < 2) return std::nullopt;
    auto horas = ler_numero_entre(t, zona + 1, zona + 3);
    if (!horas) return std::nullopt;
    std::int64_t minutos = 0;
    if (seguem >= 5) {
        auto m = ler_numero_entre(t, zona + 4, zona + 6);
        if (!m) return std::nullopt;
        minutos = *m;
    }
    if (*horas >= 24 || minutos >= 60) return std::nullopt;
    const std::int64_t deslocamento = *horas * 3600 + minutos * 60;
    return t[zona] == '+' ? base - deslocamento : base + deslocamento;
}

}  // namespace trelvo::ia
