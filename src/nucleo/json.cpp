#include "nucleo/json.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "nucleo/utf8.hpp"

namespace trelvo::nucleo {

namespace {

class Leitor {
public:
    Leitor(std::string_view s, const OpcoesLeituraJson& o, DocumentoJson& d) : s_(s), o_(o), d_(d) {}

    bool ler() {
        if (s_.size() >= 3 && static_cast<unsigned char>(s_[0]) == 0xEF && static_cast<unsigned char>(s_[1]) == 0xBB &&
            static_cast<unsigned char>(s_[2]) == 0xBF) {
            if (!o_.aceitar_bom) return falha("marca de ordem de bytes não permitida");
            i_ = 3;
            inicio_linha_ = 3;
        }
        espacos();
        if (i_ >= s_.size()) return falha("fim do texto inesperado: nenhum valor JSON");
        std::string raiz;
        if (!valor(d_.valor, raiz, 0)) return false;
        espacos();
        if (i_ < s_.size()) return falha("caracteres após o fim do valor JSON");
        return true;
    }

    std::string erro;

private:
    std::string_view s_;
    const OpcoesLeituraJson& o_;
    DocumentoJson& d_;
    std::size_t i_ = 0;
    std::size_t linha_ = 1;
    std::size_t inicio_linha_ = 0;

    PosicaoJson posicao(std::size_t offset) const { return {linha_, offset - inicio_linha_ + 1}; }

    bool falha(std::string_view descricao) { return falha_em(descricao, i_); }
    bool falha_em(std::string_view descricao, std::size_t offset) {
        if (offset > s_.size()) offset = s_.size();
        erro = std::string(descricao) + descrever_posicao(posicao(offset));
        return false;
    }

    void espacos() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == '\n') {
                ++i_;
                ++linha_;
                inicio_linha_ = i_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++i_;
            } else {
                break;
            }
        }
    }

    bool valor(Json& out, const std::string& ponteiro, std::size_t nivel) {
        if (i_ >= s_.size()) return falha("fim do texto inesperado");
        if (o_.registrar_posicoes) d_.posicoes[ponteiro] = posicao(i_);
        char c = s_[i_];
        switch (c) {
            case '{':
                return objeto(out, ponteiro, nivel + 1);
            case '[':
                return lista(out, ponteiro, nivel + 1);
            case '"': {
                std::string t;
                if (!texto(t)) return false;
                out = std::move(t);
                return true;
            }
            case 't':
                return literal("true", out, Json(true));
            case 'f':
                return literal("false", out, Json(false));
            case 'n':
                return literal("null", out, Json(nullptr));
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return numero(out);
                return falha("caractere inesperado");
        }
    }

    bool literal(std::string_view palavra, Json& out, Json v) {
        if (s_.substr(i_, palavra.size()) != palavra) return falha("palavra inválida");
        i_ += palavra.size();
        out = std::move(v);
        return true;
    }

    bool profundidade(std::size_t nivel) {
        if (nivel > o_.profundidade_maxima) return falha("aninhamento profundo demais");
        return true;
    }

    bool objeto(Json& out, const std::string& ponteiro, std::size_t nivel) {
        if (!profundidade(nivel)) return false;
        ++i_;
        out = Json::object();
        espacos();
        if (i_ < s_.size() && s_[i_] == '}') {
            ++i_;
            return true;
        }
        while (true) {
            espacos();
            if (i_ >= s_.size()) return falha("fim do texto inesperado dentro de um objeto");
            if (s_[i_] != '"') return falha("esperava uma chave entre aspas");
            const std::size_t inicio_chave = i_;
            const PosicaoJson pos_chave = posicao(inicio_chave);
            std::string chave;
            if (!texto(chave)) return false;
            espacos();
            if (i_ >= s_.size()) return falha("fim do texto inesperado dentro de um objeto");
            if (s_[i_] != ':') return falha("esperava ':'");
            ++i_;
            espacos();
            Json v;
            std::string filho = ponteiro_filho(ponteiro, chave);
            if (!valor(v, filho, nivel)) return false;
            auto it = out.find(chave);
            if (it != out.end()) {
                if (o_.duplicadas_sao_erro) {
                    erro = "chave repetida \"" + chave + "\"" + descrever_posicao(pos_chave);
                    return false;
                }
                *it = std::move(v);
                d_.duplicadas.push_back({ponteiro, chave, pos_chave});
            } else {
                out.emplace(std::move(chave), std::move(v));
            }
            espacos();
            if (i_ >= s_.size()) return falha("fim do texto inesperado dentro de um objeto");
            if (s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (s_[i_] == '}') {
                ++i_;
                return true;
            }
            return falha("esperava ',' ou '}'");
        }
    }

    bool lista(Json& out, const std::string& ponteiro, std::size_t nivel) {
        if (!profundidade(nivel)) return false;
        ++i_;
        out = Json::array();
        espacos();
        if (i_ < s_.size() && s_[i_] == ']') {
            ++i_;
            return true;
        }
        while (true) {
            espacos();
            Json v;
            if (!valor(v, ponteiro_filho(ponteiro, out.size()), nivel)) return false;
            out.push_back(std::move(v));
            espacos();
            if (i_ >= s_.size()) return falha("fim do texto inesperado dentro de uma lista");
            if (s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (s_[i_] == ']') {
                ++i_;
                return true;
            }
            return falha("esperava ',' ou ']'");
        }
    }

    bool hex4(std::uint32_t& v) {
        if (i_ + 4 > s_.size()) return falha("fim do texto inesperado num escape");
        v = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s_[i_ + k];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
            else return falha_em("escape \\u inválido", i_ + k);
        }
        i_ += 4;
        return true;
    }

    bool texto(std::string& out) {
        ++i_;  // opening quote
        while (true) {
            if (i_ >= s_.size()) return falha("fim do texto inesperado dentro de um texto");
            const unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c < 0x20) return falha("caractere de controle dentro de um texto");
            if (c == '\\') {
                if (i_ + 1 >= s_.size()) return falha("fim do texto inesperado num escape");
                const char e = s_[i_ + 1];
                i_ += 2;
                switch (e) {
                    case '"':
                        out += '"';
                        break;
                    case '\\':
                        out += '\\';
                        break;
                    case '/':
                        out += '/';
                        break;
                    case 'b':
                        out += '\b';
                        break;
                    case 'f':
                        out += '\f';
                        break;
                    case 'n':
                        out += '\n';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    case 'u': {
                        const std::size_t inicio = i_ - 2;
                        std::uint32_t cp = 0;
                        if (!hex4(cp)) return false;
                        if (cp >= 0xDC00 && cp <= 0xDFFF) return falha_em("substituto UTF-16 sem par", inicio);
                        if (cp >= 0xD800 && cp <= 0xDBFF) {
                            if (i_ + 2 > s_.size() || s_[i_] != '\\' || s_[i_ + 1] != 'u')
                                return falha_em("substituto UTF-16 sem par", inicio);
                            i_ += 2;
                            std::uint32_t baixo = 0;
                            if (!hex4(baixo)) return false;
                            if (baixo < 0xDC00 || baixo > 0xDFFF) return falha_em("substituto UTF-16 sem par", inicio);
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (baixo - 0xDC00);
                        }
                        anexar_utf8(out, cp);
                        break;
                    }
                    default:
                        return falha_em("escape inválido", i_ - 2);
                }
                continue;
            }
            if (c < 0x80) {
                // A run of plain characters is copied at once, not a byte at a time.
                std::size_t fim = i_ + 1;
                while (fim < s_.size()) {
                    const unsigned char d = static_cast<unsigned char>(s_[fim]);
                    if (d < 0x20 || d >= 0x80 || d == '"' || d == '\\') break;
                    ++fim;
                }
                out.append(s_.substr(i_, fim - i_));
                i_ = fim;
                continue;
            }
            const std::size_t n = sequencia_utf8(s_, i_);
            if (n == 0) return falha("UTF-8 inválido");
            out.append(s_.substr(i_, n));
            i_ += n;
        }
    }

    bool numero(Json& out) {
        const std::size_t inicio = i_;
        bool negativo = false;
        if (s_[i_] == '-') {
            negativo = true;
            ++i_;
        }
        const auto digitos = [&] {
            std::size_t n = 0;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_, ++n;
            return n;
        };
        if (i_ >= s_.size() || s_[i_] < '0' || s_[i_] > '9') return falha("número inválido");
        if (s_[i_] == '0') {
            ++i_;
            if (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') return falha("número com zero à esquerda");
        } else {
            digitos();
        }
        bool fracionario = false;
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            fracionario = true;
            if (digitos() == 0) return falha("número inválido");
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            fracionario = true;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (digitos() == 0) return falha("número inválido");
        }
        const char* p = s_.data() + inicio;
        const char* fim = s_.data() + i_;
        if (!fracionario) {
            if (negativo) {
                std::int64_t v;
                auto r = std::from_chars(p, fim, v);
                if (r.ec == std::errc() && r.ptr == fim) {
                    out = v;
                    return true;
                }
            } else {
                std::uint64_t v;
                auto r = std::from_chars(p, fim, v);
                if (r.ec == std::errc() && r.ptr == fim) {
                    out = v;
                    return true;
                }
            }
            // Too large for 64 bits: read as a float.
        }
        double d;
        auto r = std::from_chars(p, fim, d);
        if (r.ec == std::errc::result_out_of_range) {
            // Underflow reads as zero; overflow is not a number JSON can hold here.
            bool pequeno = false;
            for (const char* q = p; q < fim; ++q)
                if (*q == 'e' || *q == 'E') pequeno = q + 1 < fim && q[1] == '-';
            if (!pequeno) return falha_em("número fora do intervalo", inicio);
            d = negativo ? -0.0 : 0.0;
        } else if (r.ec != std::errc() || r.ptr != fim || !std::isfinite(d)) {
            return falha_em("número fora do intervalo", inicio);
        }
        out = d;
        return true;
    }
};

}  // namespace

std::string descrever_posicao(const PosicaoJson& p) {
    return " na linha " + std::to_string(p.linha) + ", coluna " + std::to_string(p.coluna);
}

std::string ponteiro_filho(const std::string& pai, std::string_view chave) {
    std::string out = pai;
    out += '/';
    for (char c : chave) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string ponteiro_filho(const std::string& pai, std::size_t indice) { return pai + "/" + std::to_string(indice); }

Resultado<DocumentoJson> ler_json_documento(std::string_view texto, const OpcoesLeituraJson& opcoes) {
    DocumentoJson doc;
    Leitor l(texto, opcoes, doc);
    if (!l.ler()) return erro(std::move(l.erro));
    return doc;
}

Resultado<Json> ler_json(std::string_view texto, const OpcoesLeituraJson& opcoes) {
    auto r = ler_json_documento(texto, opcoes);
    if (!r) return r.falha();
    return std::move(r.valor().valor);
}

std::string json_compacto(const Json& valor) { return valor.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string json_bonito(const Json& valor) { return valor.dump(2, ' ', false, Json::error_handler_t::replace); }

}  // namespace trelvo::nucleo
