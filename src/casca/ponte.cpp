#include "casca/ponte.hpp"

#include <cmath>

#include "nucleo/codificacao.hpp"
#include "nucleo/contexto_do_erro.hpp"
#include "nucleo/json.hpp"
#include "nucleo/texto.hpp"

namespace trelvo::casca {

bool rotulo_com_permissao(std::string_view rotulo) {
    return rotulo == "main" || rotulo == "config" || rotulo.starts_with("painel-");
}

std::string json_para_script(const nucleo::Json& v) {
    return v.dump(-1, ' ', true, nucleo::Json::error_handler_t::replace);
}

std::string script_da_ponte(std::string_view rotulo, const InfoApp& info) {
    std::string s = R"JS((() => {
  'use strict';
  if (window.__TRELVO__) return;
  if (location.protocol !== 'trelvo:' || location.host !== 'app') return;
  const canal = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.trelvo;
  if (!canal) return;
  const ROTULO = )JS";
    s += json_para_script(nucleo::Json(std::string(rotulo)));
    s += ";\n  const APP = Object.freeze(";
    s += json_para_script(nucleo::Json{{"nome", info.nome}, {"versao", info.versao}});
    s += R"JS();
  const MAIOR = )JS" +
         std::to_string(kMaiorMensagemDaPonte) + R"JS(;
  const pendentes = new Map();
  let proximo = 1;
  let sumidouro = null;
  const adiados = [];
  const enviar = (m) => new Promise((resolver, rejeitar) => {
    const id = proximo++;
    pendentes.set(id, { resolver, rejeitar });
    try {
      // The id goes first: the back end answers even a message it refuses.
      const texto = JSON.stringify({ id, ...m });
      // A UTF-16 unit is at most three UTF-8 bytes: only a long text is measured.
      const bytes = texto.length * 3 > MAIOR ? new TextEncoder().encode(texto).length : 0;
      if (bytes > MAIOR) throw new Error('mensagem grande demais para a ponte: ' + bytes + ' bytes');
      canal.postMessage(texto);
    } catch (e) {
      pendentes.delete(id);
      rejeitar(String(e && e.message ? e.message : e));
    }
  });
  const paraBuffer = (b64) => {
    const bin = atob(b64);
    const u = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) u[i] = bin.charCodeAt(i);
    return u.buffer;
  };
  Object.defineProperty(window, '__TRELVO_RESPOSTA__', {
    value: (id, ok, valor, ehBytes, tipo) => {
      const p = pendentes.get(id);
      if (!p) return;
      pendentes.delete(id);
      if (ok) p.resolver(ehBytes ? paraBuffer(valor) : valor);
      else if (tipo === undefined) p.rejeitar(String(valor));
      else p.rejeitar(Object.freeze({ texto: String(valor), tipo: String(tipo) }));
    },
  });
  Object.defineProperty(window, '__TRELVO_EVENTO__', {
    value: (evento, payload, alvo) => {
      if (!sumidouro) {
        // Events before the page registers its sink wait, a bounded few.
        if (adiados.length < 256) adiados.push([evento, payload, alvo]);
        return;
      }
      try { sumidouro(evento, payload, alvo); } catch (e) { console.error(e); }
    },
  });
  const nativo = Object.freeze({
    rotulo: ROTULO,
    app: APP,
    invocar: (comando, args) => enviar({ tipo: 'invocar', comando: String(comando), args: args == null ? {} : args }),
    aoEvento: (f) => {
      sumidouro = typeof f === 'function' ? f : null;
      while (sumidouro && adiados.length) window.__TRELVO_EVENTO__(...adiados.shift());
    },
    emitir: (evento, payload, alvo) => enviar({ tipo: 'emitir', evento: String(evento),
      payload: payload === undefined ? null : payload, alvo: alvo == null ? null : String(alvo) }).then(() => undefined),
    consultar: (nome) => enviar({ tipo: 'consultar', nome: String(nome) }),
  });
  Object.defineProperty(window, '__TRELVO__', { value: nativo, enumerable: true });
})();
)JS";
    return s;
}

namespace {

// A usable id: a positive finite number.
std::optional<double> id_valido(const nucleo::Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double id = v.get<double>();
    if (!std::isfinite(id) || id <= 0) return std::nullopt;
    return id;
}

}  // namespace

std::optional<double> id_da_mensagem(std::string_view texto) {
    // The bridge writes the id first, so a message refused before it is read
    // still has one to answer: {"id":<number>, ...
    constexpr std::string_view kComeco = R"({"id":)";
    if (!texto.starts_with(kComeco)) return std::nullopt;
    const std::string_view resto = texto.substr(kComeco.size(), 32);
    const auto fim = resto.find_first_of(",}");
    if (fim == std::string_view::npos) return std::nullopt;
    auto v = nucleo::ler_json(resto.substr(0, fim));
    return v ? id_valido(*v) : std::nullopt;
}

nucleo::Resultado<MensagemPonte> ler_mensagem_ponte(std::string_view texto) {
    if (texto.size() > kMaiorMensagemDaPonte)
        return nucleo::erro("mensagem da página grande demais: " + std::to_string(texto.size()) +
                            " bytes, o limite é " + std::to_string(kMaiorMensagemDaPonte));
    // The foundation's reader: its depth is bounded, so neither the parse nor
    // a copy of the tree can run the stack out. A repeated key keeps the later
    // value, as the page's own parser would.
    nucleo::OpcoesLeituraJson o;
    o.duplicadas_sao_erro = false;
    auto lido = nucleo::ler_json(texto, o);
    if (!lido) return nucleo::com_contexto("mensagem da página inválida: ", lido.falha());
    nucleo::Json& j = *lido;
    if (!j.is_object()) return nucleo::erro("mensagem da página inválida");
    auto id_lido = j.find("id");
    auto id = id_lido == j.end() ? std::nullopt : id_valido(*id_lido);
    if (!id) return nucleo::erro("mensagem da página sem id");
    auto tipo = j.find("tipo");
    if (tipo == j.end() || !tipo->is_string()) return nucleo::erro("mensagem da página sem tipo");
    MensagemPonte m;
    m.id = *id;
    auto texto_de = [&](const char* chave) -> std::optional<std::string> {
        auto it = j.find(chave);
        if (it == j.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    const auto& t = tipo->get_ref<const std::string&>();
    if (t == "invocar") {
        m.tipo = MensagemPonte::Tipo::invocar;
        auto c = texto_de("comando");
        if (!c || c->empty()) return nucleo::erro("comando ausente");
        m.comando = *c;
        auto a = j.find("args");
        if (a == j.end() || a->is_null()) m.args = nucleo::Json::object();
        else if (!a->is_object()) return nucleo::erro("argumentos devem ser um objeto");
        else m.args = std::move(*a);
    } else if (t == "emitir") {
        m.tipo = MensagemPonte::Tipo::emitir;
        auto e = texto_de("evento");
        if (!e || e->empty()) return nucleo::erro("evento ausente");
        m.evento = *e;
        auto p = j.find("payload");
        m.payload = p == j.end() ? nucleo::Json(nullptr) : std::move(*p);
        auto a = j.find("alvo");
        if (a != j.end() && !a->is_null()) {
            if (!a->is_string()) return nucleo::erro("alvo deve ser um rótulo");
            m.alvo = a->get<std::string>();
        }
    } else if (t == "consultar") {
        m.tipo = MensagemPonte::Tipo::consultar;
        auto n = texto_de("nome");
        if (!n) return nucleo::erro("consulta sem nome");
        m.nome = *n;
    } else {
        return nucleo::erro("tipo de mensagem desconhecido: " + t);
    }
    return m;
}

namespace {
std::string numero_js(double id) {
    nucleo::Json j = id;
    if (id == std::floor(id) && std::fabs(id) < 9e15) j = static_cast<long long>(id);
    return j.dump();
}
}  // namespace

std::string script_de_resposta(double id, const RespostaIpc::Valor& v) {
    std::string s = "window.__TRELVO_RESPOSTA__ && window.__TRELVO_RESPOSTA__(" + numero_js(id) + ",";
    switch (v.tipo) {
        case RespostaIpc::Valor::Tipo::json:
            s += "true," + json_para_script(v.json) + ",false";
            break;
        case RespostaIpc::Valor::Tipo::erro:
            // The kind goes after the text, so a page that reads only the text is unchanged.
            s += "false," + json_para_script(nucleo::Json(v.erro)) + ",false," +
                 json_para_script(nucleo::Json(std::string(nucleo::nome_do_tipo(v.tipo_do_erro))));
            break;
        case RespostaIpc::Valor::Tipo::bytes:
            s += "true,\"" + nucleo::base64(v.bytes) + "\",true";
            break;
    }
    return s + ");";
}

std::string script_de_evento(std::string_view evento, const nucleo::Json& payload,
                             const std::optional<std::string>& alvo) {
    return "window.__TRELVO_EVENTO__ && window.__TRELVO_EVENTO__(" +
           json_para_script(nucleo::Json(std::string(evento))) + "," + json_para_script(payload) + "," +
           (alvo ? json_para_script(nucleo::Json(*alvo)) : std::string("null")) + ");";
}

void to_json(nucleo::Json& j, const Monitor& m) { nucleo::escrever_registro(j, m); }

nucleo::Resultado<nucleo::Json> responder_consulta(const Janela& janela, std::string_view nome) {
    if (nome == "escala") {
        auto r = janela.escala();
        if (!r) return r.falha();
        return nucleo::Json(*r);
    }
    if (nome == "tamanhoInterno") {
        auto r = janela.tamanho_interno();
        if (!r) return r.falha();
        return nucleo::Json{{"largura", r->largura}, {"altura", r->altura}};
    }
    if (nome == "posicaoExterna") {
        auto r = janela.posicao_externa();
        if (!r) return r.falha();
        return nucleo::Json{{"x", r->x}, {"y", r->y}};
    }
    if (nome == "monitorAtual" || nome == "monitorPrimario") {
        auto r = nome == "monitorAtual" ? janela.monitor_atual() : janela.monitor_primario();
        if (!r) return r.falha();
        return nucleo::json_ou_nulo(*r);
    }
    if (nome == "visivel") {
        auto r = janela.visivel();
        if (!r) return r.falha();
        return nucleo::Json(*r);
    }
    return nucleo::erro("consulta desconhecida: " + std::string(nome));
}

bool url_da_origem(std::string_view url) {
    std::string base = std::string(kOrigem) + "/";
    return url.starts_with(base);
}

std::vector<std::string> caminhos_de_lista_de_uris(std::string_view lista) {
    std::vector<std::string> r;
    while (!lista.empty()) {
        auto fim = lista.find('\n');
        auto linha = lista.substr(0, fim);
        lista = fim == std::string_view::npos ? std::string_view{} : lista.substr(fim + 1);
        while (!linha.empty() && (linha.back() == '\r' || linha.back() == ' ')) linha.remove_suffix(1);
        if (linha.empty() || linha.front() == '#') continue;
        std::string_view resto;
        if (linha.starts_with("file:///")) resto = linha.substr(7);
        else if (linha.starts_with("file://localhost/")) resto = linha.substr(16);
        else continue;
        if (auto caminho = nucleo::decodificar_percentual_estrito(resto)) r.push_back(std::move(*caminho));
    }
    return r;
}

std::string_view politica_de_conteudo() {
    return "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
           "img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self'; "
           "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

}  // namespace trelvo::casca
