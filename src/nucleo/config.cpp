#include "nucleo/config.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <system_error>

#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::nucleo {

const std::vector<std::string>& widgets_padrao() {
    static const std::vector<std::string> v{"midia",      "agenda", "ia-claude", "ia-codex",
                                            "desempenho", "volume", "clima",     "relogio"};
    return v;
}

Configuracao config_padrao() { return Configuracao{}; }

Cidade cidade_padrao() { return Cidade{}; }

// ---------------------------------------------------------------- writing

void to_json(Json& j, const Cidade& c) { escrever_registro(j, c); }
void to_json(Json& j, const GrupoApps& g) { escrever_registro(j, g); }
void to_json(Json& j, const FixadoSolto& f) { escrever_registro(j, f); }
void to_json(Json& j, const Configuracao& c) { escrever_registro(j, c); }

std::string config_para_json(const Configuracao& c) { return json_compacto(Json(c)); }

std::string config_para_json_bonito(const Configuracao& c) { return json_bonito(Json(c)); }

// ---------------------------------------------------------------- reading

namespace {

// Walks a parsed record. With positions (text read from a file) every error
// ends with its line and column.
class LeitorConfig {
public:
    explicit LeitorConfig(const std::map<std::string, PosicaoJson>* posicoes) : posicoes_(posicoes) {}

    std::optional<std::string> erro;
    std::optional<PosicaoJson> posicao_erro;
    std::string chave_erro;  // the record's key whose value failed

    bool falhar(std::string descricao, const std::string& ponteiro) {
        if (erro) return false;
        if (posicoes_) {
            auto it = posicoes_->find(ponteiro);
            if (it != posicoes_->end()) {
                posicao_erro = it->second;
                descricao += descrever_posicao(it->second);
            }
        }
        erro = std::move(descricao);
        return false;
    }

    static std::string nome(std::string_view chave) { return "\"" + std::string(chave) + "\""; }

    bool booleano(const Json& v, std::string_view chave, const std::string& p, bool& out) {
        if (!v.is_boolean()) return falhar("tipo inválido em " + nome(chave) + ": esperava true ou false", p);
        out = v.get<bool>();
        return true;
    }

    bool texto(const Json& v, std::string_view chave, const std::string& p, std::string& out) {
        if (!v.is_string()) return falhar("tipo inválido em " + nome(chave) + ": esperava um texto", p);
        out = v.get<std::string>();
        return true;
    }

    bool numero(const Json& v, std::string_view chave, const std::string& p, double& out) {
        if (!v.is_number()) return falhar("tipo inválido em " + nome(chave) + ": esperava um número", p);
        out = v.get<double>();
        if (!std::isfinite(out)) return falhar("número fora do intervalo em " + nome(chave), p);
        return true;
    }

    bool lista_de_textos(const Json& v, std::string_view chave, const std::string& p, std::vector<std::string>& out) {
        if (!v.is_array()) return falhar("tipo inválido em " + nome(chave) + ": esperava uma lista de textos", p);
        std::vector<std::string> r;
        r.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string())
                return falhar("tipo inválido em " + nome(chave) + ": esperava uma lista de textos",
                              ponteiro_filho(p, i));
            r.push_back(v[i].get<std::string>());
        }
        out = std::move(r);
        return true;
    }

    template <typename E>
    bool enumeracao(const Json& v, std::string_view chave, const std::string& p, E& out) {
        std::string permitidos;
        for (auto t : TextosEnum<E>::v) {
            if (!permitidos.empty()) permitidos += ", ";
            permitidos += nome(t);
        }
        if (!v.is_string()) return falhar("tipo inválido em " + nome(chave) + ": esperava um de " + permitidos, p);
        const auto& t = v.get_ref<const std::string&>();
        auto e = enum_de_texto<E>(t);
        if (!e) return falhar("valor " + nome(t) + " inválido em " + nome(chave) + ": esperava um de " + permitidos, p);
        out = *e;
        return true;
    }

    bool objeto(const Json& v, std::string_view chave, const std::string& p) {
        if (!v.is_object()) return falhar("tipo inválido em " + nome(chave) + ": esperava um objeto", p);
        return true;
    }

    // Inside cidade a missing key keeps the default city's value, except uf,
    // which becomes empty.
    bool cidade(const Json& v, std::string_view chave, const std::string& p, Cidade& out) {
        if (!objeto(v, chave, p)) return false;
        Cidade c;
        c.uf.clear();
        for (const auto& [k, x] : v.items()) {
            const std::string pk = ponteiro_filho(p, k);
            bool ok = true;
            if (k == "nome") ok = texto(x, k, pk, c.nome);
            else if (k == "latitude") ok = numero(x, k, pk, c.latitude);
            else if (k == "longitude") ok = numero(x, k, pk, c.longitude);
            else if (k == "pais") ok = texto(x, k, pk, c.pais);
            else if (k == "regiao") ok = texto(x, k, pk, c.regiao);
            else if (k == "uf") ok = texto(x, k, pk, c.uf);
            if (!ok) return false;
        }
        out = std::move(c);
        return true;
    }

    bool exigir(const Json& v, std::string_view chave, const std::string& p) {
        if (!v.contains(chave)) return falhar("campo ausente " + nome(chave), p);
        return true;
    }

    bool grupos(const Json& v, std::string_view chave, const std::string& p, std::vector<GrupoApps>& out) {
        if (!v.is_array()) return falhar("tipo inválido em " + nome(chave) + ": esperava uma lista de grupos", p);
        std::vector<GrupoApps> r;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::string pi = ponteiro_filho(p, i);
            const Json& g = v[i];
            if (!objeto(g, chave, pi)) return false;
            GrupoApps x;
            if (!exigir(g, "id", pi) || !exigir(g, "nome", pi) || !exigir(g, "membros", pi)) return false;
            if (!texto(g["id"], "id", ponteiro_filho(pi, "id"), x.id)) return false;
            if (!texto(g["nome"], "nome", ponteiro_filho(pi, "nome"), x.nome)) return false;
            if (!lista_de_textos(g["membros"], "membros", ponteiro_filho(pi, "membros"), x.membros)) return false;
            r.push_back(std::move(x));
        }
        out = std::move(r);
        return true;
    }

    bool fixados(const Json& v, std::string_view chave, const std::string& p, std::vector<FixadoSolto>& out) {
        if (!v.is_array()) return falhar("tipo inválido em " + nome(chave) + ": esperava uma lista de fixados", p);
        std::vector<FixadoSolto> r;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::string pi = ponteiro_filho(p, i);
            const Json& f = v[i];
            if (!objeto(f, chave, pi)) return false;
            FixadoSolto x;
            for (auto k : {"nome", "atalho", "alvo", "app"})
                if (!exigir(f, k, pi)) return false;
            if (!texto(f["nome"], "nome", ponteiro_filho(pi, "nome"), x.nome)) return false;
            if (!texto(f["atalho"], "atalho", ponteiro_filho(pi, "atalho"), x.atalho)) return false;
            if (!texto(f["alvo"], "alvo", ponteiro_filho(pi, "alvo"), x.alvo)) return false;
            if (!texto(f["app"], "app", ponteiro_filho(pi, "app"), x.app)) return false;
            r.push_back(std::move(x));
        }
        out = std::move(r);
        return true;
    }

    bool registro(const Json& v, Configuracao& c) {
        if (!v.is_object()) return falhar("a configuração deve ser um objeto JSON", "");
        c = config_padrao();
        c.boasVindasConcluida.reset();
        std::optional<ModoEsconder> modo;
        std::optional<bool> sozinha;
        for (const auto& [k, x] : v.items()) {
            const std::string p = ponteiro_filho("", k);
            bool ok = true;
            if (k == "consentimentoRespondido") ok = booleano(x, k, p, c.consentimentoRespondido);
            else if (k == "boasVindasConcluida") {
                if (x.is_null()) c.boasVindasConcluida.reset();
                else {
                    bool b = false;
                    ok = booleano(x, k, p, b);
                    c.boasVindasConcluida = b;
                }
            } else if (k == "widgetsIniciaisAutomaticos") ok = booleano(x, k, p, c.widgetsIniciaisAutomaticos);
            else if (k == "barraWindows") ok = enumeracao(x, k, p, c.barraWindows);
            else if (k == "posicao") ok = enumeracao(x, k, p, c.posicao);
            else if (k == "formato") ok = enumeracao(x, k, p, c.formato);
            else if (k == "tamanho") ok = enumeracao(x, k, p, c.tamanho);
            else if (k == "tema") ok = enumeracao(x, k, p, c.tema);
            else if (k == "corDestaque") ok = enumeracao(x, k, p, c.corDestaque);
            else if (k == "idioma") ok = enumeracao(x, k, p, c.idioma);
            else if (k == "vidro") ok = booleano(x, k, p, c.vidro);
            else if (k == "widgets") ok = lista_de_textos(x, k, p, c.widgets);
            else if (k == "ordemApps") ok = lista_de_textos(x, k, p, c.ordemApps);
            else if (k == "cidade") ok = cidade(x, k, p, c.cidade);
            else if (k == "iniciarComWindows") ok = booleano(x, k, p, c.iniciarComWindows);
            else if (k == "opcoesWidgets") {
                if ((ok = objeto(x, k, p))) {
                    c.opcoesWidgets.clear();
                    for (const auto& [id, valor] : x.items()) c.opcoesWidgets[id] = valor;
                }
            } else if (k == "esconderModo") {
                if (!x.is_null()) {
                    ModoEsconder m{};
                    ok = enumeracao(x, k, p, m);
                    modo = m;
                }
            } else if (k == "esconderSozinha") {
                bool b = false;
                ok = booleano(x, k, p, b);
                sozinha = b;
            } else if (k == "gruposApps") ok = grupos(x, k, p, c.gruposApps);
            else if (k == "fixadosSoltos") ok = fixados(x, k, p, c.fixadosSoltos);
            else if (k == "fixadosOcultos") ok = lista_de_textos(x, k, p, c.fixadosOcultos);
            // Any other key, larguraMonitorBoasVindas among them, is ignored.
            if (!ok) {
                chave_erro = k;
                return false;
            }
        }
        c.esconderModo = modo ? *modo : (sozinha.value_or(false) ? ModoEsconder::Sempre : ModoEsconder::Nunca);
        c.larguraMonitorBoasVindas.reset();
        return true;
    }

private:
    const std::map<std::string, PosicaoJson>* posicoes_;
};

bool antes(const PosicaoJson& a, const PosicaoJson& b) {
    return a.linha != b.linha ? a.linha < b.linha : a.coluna < b.coluna;
}

bool chave_da_tabela(std::string_view k) {
    static const std::array<std::string_view, 21> chaves{"consentimentoRespondido",
                                                         "boasVindasConcluida",
                                                         "widgetsIniciaisAutomaticos",
                                                         "barraWindows",
                                                         "posicao",
                                                         "formato",
                                                         "tamanho",
                                                         "tema",
                                                         "corDestaque",
                                                         "idioma",
                                                         "vidro",
                                                         "widgets",
                                                         "ordemApps",
                                                         "cidade",
                                                         "iniciarComWindows",
                                                         "opcoesWidgets",
                                                         "esconderModo",
                                                         "gruposApps",
                                                         "fixadosSoltos",
                                                         "fixadosOcultos",
                                                         "esconderSozinha"};
    return std::find(chaves.begin(), chaves.end(), k) != chaves.end();
}

bool indice(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A key given twice is an error inside the record, cidade, a group or a pin;
// inside widget options and ignored values the later value wins.
bool duplicada_proibida(const DuplicadaJson& d) {
    const std::string_view o = d.objeto;
    const std::string_view k = d.chave;
    if (o.empty()) return chave_da_tabela(k);
    if (o == "/cidade")
        return k == "nome" || k == "latitude" || k == "longitude" || k == "pais" || k == "regiao" || k == "uf";
    for (std::string_view lista : {std::string_view("/gruposApps/"), std::string_view("/fixadosSoltos/")}) {
        if (o.substr(0, lista.size()) == lista && indice(o.substr(lista.size()))) {
            if (lista == "/gruposApps/") return k == "id" || k == "nome" || k == "membros";
            return k == "nome" || k == "atalho" || k == "alvo" || k == "app";
        }
    }
    return false;
}

}  // namespace

Resultado<Configuracao> config_de_json(std::string_view texto) {
    OpcoesLeituraJson opcoes;
    opcoes.profundidade_maxima = 127;
    opcoes.aceitar_bom = false;
    opcoes.duplicadas_sao_erro = false;
    opcoes.registrar_posicoes = true;
    auto doc = ler_json_documento(texto, opcoes);
    if (!doc) return doc.falha();

    LeitorConfig leitor(&doc->posicoes);
    Configuracao c;
    leitor.registro(doc->valor, c);

    // Report whichever fault comes first in the text.
    const DuplicadaJson* dup = nullptr;
    for (const auto& d : doc->duplicadas)
        if (duplicada_proibida(d) && (!dup || antes(d.posicao, dup->posicao))) dup = &d;
    if (dup && (!leitor.erro || !leitor.posicao_erro || antes(dup->posicao, *leitor.posicao_erro)))
        return erro("campo duplicado \"" + dup->chave + "\"" + descrever_posicao(dup->posicao));
    if (leitor.erro) return erro(*leitor.erro);
    return c;
}

Resultado<LeituraConfig> config_de_json_tolerante(std::string_view texto) {
    OpcoesLeituraJson opcoes;
    opcoes.profundidade_maxima = 127;
    opcoes.aceitar_bom = false;
    opcoes.duplicadas_sao_erro = false;
    auto doc = ler_json_documento(texto, opcoes);
    if (!doc) return doc.falha();
    if (!doc->valor.is_object()) return erro("a configuração deve ser um objeto JSON");

    LeituraConfig r;
    Json valor = std::move(doc->valor);
    auto descartar = [&](const std::string& chave) {
        valor.erase(chave);
        if (std::find(r.camposInvalidos.begin(), r.camposInvalidos.end(), chave) == r.camposInvalidos.end())
            r.camposInvalidos.push_back(chave);
    };
    // A protected key given twice: which value was meant is unknown, so the
    // field it belongs to takes its default.
    for (const auto& d : doc->duplicadas) {
        if (!duplicada_proibida(d)) continue;
        const std::string_view o = d.objeto;
        descartar(o.empty() ? d.chave : std::string(o.substr(1, o.find('/', 1) - 1)));
    }
    // Each pass drops the field that failed; the record has few keys.
    for (;;) {
        LeitorConfig leitor(nullptr);
        if (leitor.registro(valor, r.config)) break;
        descartar(leitor.chave_erro);
    }
    return r;
}

Resultado<Configuracao> ler_config_recebida(const Json& valor) {
    LeitorConfig leitor(nullptr);
    Configuracao c;
    if (!leitor.registro(valor, c)) return erro(*leitor.erro);
    return c;
}

namespace {

Resultado<AjustesBoasVindas> ajustes_de_valor(const Json& v, const std::map<std::string, PosicaoJson>* posicoes) {
    LeitorConfig leitor(posicoes);
    if (!v.is_object()) {
        leitor.falhar("os ajustes devem ser um objeto JSON", "");
        return erro(*leitor.erro);
    }
    AjustesBoasVindas a;
    for (const auto& [k, x] : v.items()) {
        const std::string p = ponteiro_filho("", k);
        bool ok = true;
        if (k == "concluir") ok = leitor.booleano(x, k, p, a.concluir);
        else if (x.is_null()) continue;  // absent and null mean "not given"
        else if (k == "barraWindows") ok = leitor.enumeracao(x, k, p, a.barraWindows.emplace());
        else if (k == "posicao") ok = leitor.enumeracao(x, k, p, a.posicao.emplace());
        else if (k == "tamanho") ok = leitor.enumeracao(x, k, p, a.tamanho.emplace());
        else if (k == "cidade") ok = leitor.cidade(x, k, p, a.cidade.emplace());
        else if (k == "widgetsSugeridos") ok = leitor.lista_de_textos(x, k, p, a.widgetsSugeridos.emplace());
        if (!ok) return erro(*leitor.erro);
    }
    return a;
}

}  // namespace

Resultado<AjustesBoasVindas> ler_ajustes_boas_vindas(const Json& valor) { return ajustes_de_valor(valor, nullptr); }

Resultado<AjustesBoasVindas> ler_ajustes_boas_vindas_texto(std::string_view texto) {
    OpcoesLeituraJson opcoes;
    opcoes.registrar_posicoes = true;  // duplicates anywhere are errors here
    auto doc = ler_json_documento(texto, opcoes);
    if (!doc) return doc.falha();
    return ajustes_de_valor(doc->valor, &doc->posicoes);
}

// ---------------------------------------------------------------- normalising

void normalizar_config(Configuracao& c) {
    if (!c.boasVindasConcluida) {
        if (!c.consentimentoRespondido) {
            if (c.widgets == widgets_padrao()) c.widgetsIniciaisAutomaticos = true;
            c.boasVindasConcluida = false;
        } else {
            c.boasVindasConcluida = true;
            c.widgetsIniciaisAutomaticos = false;
        }
    } else if (*c.boasVindasConcluida) {
        c.widgetsIniciaisAutomaticos = false;
    }
}

void migrar_widget_ia(Configuracao& c) {
    const bool na_lista = std::find(c.widgets.begin(), c.widgets.end(), "ia") != c.widgets.end();
    auto it = c.opcoesWidgets.find("ia");
    if (!na_lista && it == c.opcoesWidgets.end()) return;

    std::optional<Json> opcoes;
    if (it != c.opcoesWidgets.end()) {
        opcoes = std::move(it->second);
        c.opcoesWidgets.erase(it);
    }

    std::vector<std::string> nova;
    auto acrescentar = [&nova](const std::string& id) {
        if (std::find(nova.begin(), nova.end(), id) == nova.end()) nova.push_back(id);
    };
    for (const auto& id : c.widgets) {
        if (id == "ia") {
            acrescentar("ia-claude");
            acrescentar("ia-codex");
        } else {
            acrescentar(id);
        }
    }
    c.widgets = std::move(nova);

    if (opcoes) {
        c.opcoesWidgets.try_emplace("ia-claude", *opcoes);
        c.opcoesWidgets.try_emplace("ia-codex", *opcoes);
    }
}

// ---------------------------------------------------------------- the file

namespace fs = std::filesystem;

namespace {

// Set when config.json could not be read nor copied aside: saving over it
// would lose the user's file, so saves refuse until a copy succeeds.
std::atomic<bool> config_protegida{false};

std::string mib(std::uintmax_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

bool ausente(int codigo) { return codigo == ENOENT || codigo == ENOTDIR; }

// Where a bad config.json goes: config.json.corrompido, then numbered copies.
Resultado<std::optional<fs::path>> por_de_lado(const fs::path& config) {
    fs::path primeiro = config;
    primeiro += ".corrompido";
    return nucleo::por_de_lado(config, primeiro);
}

// An unreadable file: logged, set aside and replaced by the defaults; when it
// cannot be set aside it stays in place and is protected from later saves.
void tratar_ilegivel(const fs::path& config, const std::string& motivo, DesfechoCarga& desfecho) {
    registrar_log("aviso", "config", "config.json ilegível, usando o padrão: " + motivo);
    desfecho.ilegivel = true;
    const auto copia = por_de_lado(config);
    if (!copia) {
        registrar_log("aviso", "config", "falha ao copiar config.json ilegível: " + copia.erro());
        config_protegida = true;
        return;
    }
    desfecho.copia = *copia;
    const Status gravado = gravar_config(config_padrao());
    if (!gravado) registrar_log("aviso", "config", "falha ao gravar config.json padrão: " + gravado.erro());
}

std::string nomes_entre_aspas(const std::vector<std::string>& nomes) {
    std::string r;
    for (const auto& n : nomes) {
        if (!r.empty()) r += ", ";
        r += "\"" + n + "\"";
    }
    return r;
}

}  // namespace

std::string config_grande_demais() {
    return "as configurações passariam de " + mib(kMaiorConfig) +
           ", o maior tamanho que a barra lê; nada foi gravado (apague ou encurte notas ou listas longas)";
}

std::optional<fs::path> caminho_config() {
    auto dados = pasta_de_dados();
    if (!dados) return std::nullopt;
    return *dados / "config.json";
}

Configuracao carregar_config() {
    DesfechoCarga desfecho;
    return carregar_config(desfecho);
}

Configuracao carregar_config(DesfechoCarga& desfecho) {
    desfecho = DesfechoCarga{};
    Configuracao primeira = config_padrao();
    primeira.widgetsIniciaisAutomaticos = true;

    auto caminho = caminho_config();
    if (!caminho) return primeira;  // no data folder: nothing to read yet
    int codigo = 0;
    auto lido = ler_arquivo(*caminho, &codigo, kMaiorConfig);
    if (!lido) {
        if (ausente(codigo)) return primeira;
        tratar_ilegivel(*caminho, codigo == EFBIG ? "maior que " + mib(kMaiorConfig) : lido.erro(), desfecho);
        return config_padrao();
    }
    std::string_view texto = *lido;
    if (texto.size() >= 3 && texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
    auto r = config_de_json_tolerante(texto);
    if (!r) {
        tratar_ilegivel(*caminho, r.erro(), desfecho);
        return config_padrao();
    }
    Configuracao c = std::move(r->config);
    normalizar_config(c);
    migrar_widget_ia(c);
    if (!r->camposInvalidos.empty()) {
        // The good fields stay; the user's file is kept aside whole and the
        // record as read takes its place, so the next start reads it clean.
        registrar_log(
            "aviso", "config",
            "config.json com campos inválidos, usando o padrão neles: " + nomes_entre_aspas(r->camposInvalidos));
        desfecho.camposInvalidos = std::move(r->camposInvalidos);
        const auto copia = por_de_lado(*caminho);
        if (!copia) {
            registrar_log("aviso", "config", "falha ao copiar config.json com campos inválidos: " + copia.erro());
            config_protegida = true;
            return c;
        }
        desfecho.copia = *copia;
        const Status gravado = gravar_config(c);
        if (!gravado) registrar_log("aviso", "config", "falha ao gravar config.json corrigido: " + gravado.erro());
    }
    return c;
}

Status gravar_config(const Configuracao& c) {
    auto caminho = caminho_config();
    if (!caminho) return erro("pasta de dados indisponível");
    // What the next start could not read is refused now, with the reader's
    // own reason, rather than set aside then with all the user's settings.
    const std::string texto = config_para_json_bonito(c);
    if (texto.size() > kMaiorConfig) return erro(config_grande_demais(), TipoDeErro::limite);
    if (auto relido = config_de_json(texto); !relido) return relido.falha();

    if (config_protegida) {
        // Try again to keep the file that could not be read.
        const auto copia = por_de_lado(*caminho);
        if (!copia)
            return erro("config.json não pôde ser lido nem copiado; nada foi gravado para não perdê-lo: " +
                        copia.erro());
        config_protegida = false;
    }
    return gravar_arquivo_atomico(*caminho, texto);
}

}  // namespace trelvo::nucleo
