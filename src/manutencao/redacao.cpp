#include "manutencao/redacao.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "manutencao/texto.hpp"
#include "nucleo/log.hpp"

namespace trelvo::manutencao {

const std::string_view kPadroesDeRedacao[8] = {
    R"((?i)\b(?:bearer|basic)(?:[ \t]+|\\[trn]))",
    // The prefixes of the keys and tokens the program stores: AI-model keys,
    // Stripe, GitHub (classic and fine-grained), Slack, Supabase, Slack
    // app-level, Shopify, Dodo Payments, Google (API keys, access and refresh
    // tokens), Linear, Resend, Mercado Pago and Mercado Livre, Paddle, Polar,
    // Dub, Meta (Instagram).
    R"((?i)\bsk-[A-Z0-9_-]{3,}|(?:sk|rk)_(?:live|test)_|gh[oprsu]_|github_pat_|xox[abprs]-|sbp_|xapp-|shp(?:at|ca|pa|ss)_|dp_(?:live|test)_|\b(?:live|test)_[A-Z0-9]{16,})"
    R"(|AIza[0-9A-Z_-]{10,}|\bya29\.|\b1//0[A-Z0-9_-]{10,}|\blin_(?:api|oauth)_|\bre_[A-Z0-9]{6,}|\bAPP_USR-|\bTEST-\d{6,}-)"
    R"(|\bpdl_(?:live|sdbx)_|\bpolar_[a-z]{2,3}_|\bdub_[A-Z0-9]{8,}|\bEAA[A-Z0-9]{20,}|\bIG(?:QV|AA)[A-Z0-9_-]{20,})",
    R"((?i)accessToken|\beyJ[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\b)",
    R"((?i)\b(?:[\w-]*token|authorization|api[_ -]?key|client[_ -]?(?:id|secret)|code[_ -]?verifier|password|passwd|senha|chave|credential|secret|segredo|cookie|acesso|renovacao)\b(?:\\?["'])?\s*[:=])",
    R"((?i)\b(?:[a-z][a-z0-9+.-]*:(?:\\?/){2}|www\.)[^\s<>"']*(?:\?|%3f)|\b[a-z][a-z0-9+.-]*://[^\s/<>"']+@)",
    R"([^\s@<>"(),;:/\\\[\]]+@[\p{L}\p{N}][\p{L}\p{N}.-]*\.[\p{L}\p{N}]+)",
    // Calendar links, private by nature: any webcal address, and web
    // addresses of a feed file or of a provider's private or published path.
    R"((?i)\bwebcals?:|\b(?:https?:(?:\\?/){2}|www\.)[^\s<>"']*(?:\.ics\b|/ical/|/published/|/private))",
    // A key without a prefix (Unsplash, Finnhub, Plausible, Gumroad, brapi,
    // X's tokens): a run of 20 or more letters, digits, "_" and "-" with both
    // letters and digits, standing alone rather than in a path or a name.
    R"((?<![A-Za-z0-9_/.@%+-])(?=[A-Za-z0-9_-]{20,}(?![A-Za-z0-9_/.@%+-]))(?=[A-Za-z_-]*[0-9])(?=[0-9_-]*[A-Za-z])[A-Za-z0-9_-]+)",
};
namespace {

struct LiberarCodigo {
    void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
struct LiberarDados {
    void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};

class PadroesPcre2 final : public PadroesDeRedacao {
public:
    // Empty when a pattern does not compile.
    bool compilar() {
        for (auto p : kPadroesDeRedacao) {
            int codigo = 0;
            PCRE2_SIZE posicao = 0;
            pcre2_code* c = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p.data()), p.size(), PCRE2_UTF | PCRE2_UCP,
                                          &codigo, &posicao, nullptr);
            if (!c) return false;
            // The JIT only speeds things up; without it the interpreter runs.
            (void)pcre2_jit_compile(c, PCRE2_JIT_COMPLETE);
            codigos_.emplace_back(c);
        }
        return true;
    }

    bool sensivel(std::string_view linha) const override {
        for (const auto& c : codigos_) {
            std::unique_ptr<pcre2_match_data, LiberarDados> dados(
                pcre2_match_data_create_from_pattern(c.get(), nullptr));
            // An unexpected matching failure redacts the line rather than risk leaking it.
            if (!dados) return true;
            const int r = pcre2_match(c.get(), reinterpret_cast<PCRE2_SPTR>(linha.data()), linha.size(), 0, 0,
                                      dados.get(), nullptr);
            if (r != PCRE2_ERROR_NOMATCH) return true;
        }
        return false;
    }

private:
    std::vector<std::unique_ptr<pcre2_code, LiberarCodigo>> codigos_;
};

}  // namespace

const PadroesDeRedacao& padroes_de_redacao() {
    static const PadroesPcre2* padroes = [] {
        auto* p = new PadroesPcre2();
        if (!p->compilar()) {
            nucleo::registrar_log("erro", "suporte", "padrões do diagnóstico inválidos");
            std::fputs("padrões do diagnóstico inválidos\n", stderr);
            std::abort();
        }
        return p;
    }();
    return *padroes;
}

std::string redigir(std::string_view texto) {
    const auto& padroes = padroes_de_redacao();
    std::string r;
    r.reserve(texto.size() + 1);
    for (auto linha : dividir_linhas(texto)) {
        r += padroes.sensivel(linha) ? kLinhaRedigida : linha;
        r += '\n';
    }
    return r;
}

}  // namespace trelvo::manutencao
