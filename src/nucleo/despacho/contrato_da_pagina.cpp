#include "nucleo/despacho/contrato_da_pagina.hpp"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/config.hpp"
#include "nucleo/despacho/eventos.hpp"
#include "nucleo/despacho/respostas.hpp"
#include "nucleo/despacho/tabela.hpp"
#include "nucleo/resultado.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::nucleo {
namespace {

std::string_view nome_do_tipo(TipoArgumento t) {
    switch (t) {
        case TipoArgumento::Texto:
            return "Texto";
        case TipoArgumento::Booleano:
            return "Booleano";
        case TipoArgumento::BooleanoOpcional:
            return "BooleanoOpcional";
        case TipoArgumento::TextoOpcional:
            return "TextoOpcional";
        case TipoArgumento::I32:
            return "I32";
        case TipoArgumento::I64:
            return "I64";
        case TipoArgumento::U8:
            return "U8";
        case TipoArgumento::U8Opcional:
            return "U8Opcional";
        case TipoArgumento::U32:
            return "U32";
        case TipoArgumento::U64:
            return "U64";
        case TipoArgumento::U64Opcional:
            return "U64Opcional";
        case TipoArgumento::Numero:
            return "Numero";
        case TipoArgumento::NumeroOpcional:
            return "NumeroOpcional";
        case TipoArgumento::ModoEsconder:
            return "ModoEsconder";
        case TipoArgumento::JsonOpcional:
            return "JsonOpcional";
        case TipoArgumento::ObjetoJson:
            return "ObjetoJson";
        case TipoArgumento::RegistroConfig:
            return "RegistroConfig";
        case TipoArgumento::RegistroBoasVindas:
            return "RegistroBoasVindas";
        case TipoArgumento::ListaI64:
            return "ListaI64";
        case TipoArgumento::ListaTextos:
            return "ListaTextos";
        case TipoArgumento::ListaPedidos:
            return "ListaPedidos";
        case TipoArgumento::ListaLugares:
            return "ListaLugares";
        case TipoArgumento::ServicoIa:
            return "ServicoIa";
        case TipoArgumento::WidgetNotificacoesOpcional:
            return "WidgetNotificacoesOpcional";
    }
    return "";
}

// The TypeScript type of a value the reader accepts (null aside).
std::string_view tipo_ts(TipoArgumento t) {
    switch (t) {
        case TipoArgumento::Texto:
        case TipoArgumento::TextoOpcional:
            return "string";
        case TipoArgumento::Booleano:
        case TipoArgumento::BooleanoOpcional:
            return "boolean";
        case TipoArgumento::I32:
        case TipoArgumento::I64:
        case TipoArgumento::U8:
        case TipoArgumento::U8Opcional:
        case TipoArgumento::U32:
        case TipoArgumento::U64:
        case TipoArgumento::U64Opcional:
        case TipoArgumento::Numero:
        case TipoArgumento::NumeroOpcional:
            return "number";
        case TipoArgumento::ModoEsconder:
            return "'nunca' | 'sempre' | 'cobrindo'";
        case TipoArgumento::JsonOpcional:
            return "unknown";
        case TipoArgumento::ObjetoJson:
            return "object";
        case TipoArgumento::RegistroConfig:
            return "Registro<'Configuracao'>";
        case TipoArgumento::RegistroBoasVindas:
            return "Registro<'AjustesBoasVindas'>";
        case TipoArgumento::ListaI64:
            return "readonly number[]";
        case TipoArgumento::ListaTextos:
            return "readonly string[]";
        case TipoArgumento::ListaPedidos:
            return "readonly Registro<'Pedido'>[]";
        case TipoArgumento::ListaLugares:
            return "readonly { id: number; x: number; y: number; largura: number; altura: number }[]";
        case TipoArgumento::ServicoIa:
            return "'claude' | 'codex'";
        case TipoArgumento::WidgetNotificacoesOpcional:
            return "'notificacoes' | 'whatsapp'";
    }
    return "never";
}

// The TypeScript type of a command's reply.
std::string tipo_da_resposta(const DeclaracaoResposta& r) {
    std::string t;
    switch (r.forma) {
        case FormaResposta::Nada:
            return "null";
        case FormaResposta::Booleano:
            t = "boolean";
            break;
        case FormaResposta::Numero:
            t = "number";
            break;
        case FormaResposta::Texto:
            t = "string";
            break;
        case FormaResposta::Bytes:
            t = "ArrayBuffer";
            break;
        case FormaResposta::Registro:
            t = "Registro<'" + std::string(r.registro) + "'>";
            break;
        case FormaResposta::Lista:
            t = "Registro<'" + std::string(r.registro) + "'>[]";
            break;
        case FormaResposta::Recusa:
            return "never";
        case FormaResposta::Palavra:
            for (const auto p : r.palavras) t += (t.empty() ? "'" : " | '") + std::string(p) + "'";
            break;
    }
    return r.ou_nulo ? t + " | null" : t;
}

// The records replies name, each once, in the table's order.
std::vector<std::string_view> registros_das_respostas() {
    std::vector<std::string_view> r;
    for (const auto& d : kRespostas)
        if (!d.registro.empty() && std::find(r.begin(), r.end(), d.registro) == r.end()) r.push_back(d.registro);
    return r;
}

// Keys are camelCase identifiers; anything else would need quoting.
std::string chave_ts(std::string_view chave) {
    for (char ch : chave)
        if (!(nucleo::alfanumerico_ascii(ch) || ch == '_')) return "'" + std::string(chave) + "'";
    return std::string(chave);
}

// The texts of an enumeration as a TypeScript union.
template <typename E>
std::string uniao() {
    std::string r;
    for (const auto t : TextosEnum<E>::v) r += (r.empty() ? "'" : " | '") + std::string(t) + "'";
    return r;
}

struct ChaveTs {
    std::string_view chave;
    std::string tipo;
};

// The stored configuration's keys, in the order the writer puts them, and
// the type of each value as the page sees it.
std::vector<ChaveTs> chaves_da_configuracao() {
    return {
        {"consentimentoRespondido", "boolean"},
        {"boasVindasConcluida", "boolean | null"},
        {"widgetsIniciaisAutomaticos", "boolean"},
        {"larguraMonitorBoasVindas", "number | null"},
        {"barraWindows", uniao<ModoBarraWindows>()},
        {"posicao", uniao<PosicaoBarra>()},
        {"formato", uniao<FormatoBarra>()},
        {"tamanho", uniao<TamanhoBarra>()},
        {"tema", uniao<Tema>()},
        {"corDestaque", uniao<CorDestaque>()},
        {"idioma", uniao<IdiomaConfig>()},
        {"vidro", "boolean"},
        {"widgets", "string[]"},
        {"ordemApps", "string[]"},
        {"cidade",
         "{ nome: string; latitude: number; longitude: number; pais?: string; regiao?: string; uf?: string }"},
        {"iniciarComWindows", "boolean"},
        {"opcoesWidgets", "Record<string, Record<string, unknown>>"},
        {"esconderModo", uniao<ModoEsconder>()},
        {"gruposApps", "{ id: string; nome: string; membros: string[] }[]"},
        {"fixadosSoltos", "{ nome: string; atalho: string; alvo: string; app: string }[]"},
        {"fixadosOcultos", "string[]"},
    };
}

// The keys the writer puts in a record with every optional field set: the
// table above must name the same ones in the same order.
std::optional<std::string> divergencia_da_configuracao() {
    Configuracao c;
    c.widgetsIniciaisAutomaticos = true;
    c.larguraMonitorBoasVindas = 1;
    std::vector<std::string> gravadas, declaradas;
    const Json gravada = Json(c);
    for (const auto& [k, v] : gravada.items()) gravadas.push_back(k);
    for (const auto& k : chaves_da_configuracao()) declaradas.emplace_back(k.chave);
    if (gravadas == declaradas) return std::nullopt;
    std::string r = "as chaves da configuração gravada mudaram:";
    for (const auto& k : gravadas) r += " " + k;
    return r;
}

// The commands' arguments: how each is read and every command's argument object.
void escrever_argumentos(std::ostringstream& o) {
    o << "/** How the back end reads an argument. */\nexport type TipoArgumento =\n";
    for (int t = 0; t <= static_cast<int>(TipoArgumento::WidgetNotificacoesOpcional); ++t)
        o << "  | '" << nome_do_tipo(static_cast<TipoArgumento>(t)) << "'"
          << (t == static_cast<int>(TipoArgumento::WidgetNotificacoesOpcional) ? ";\n\n" : "\n");

    o << "/** A command without arguments takes no object or an empty one. */\n"
         "export type SemArgumentos = Record<string, never>;\n\n";

    o << "/** The argument object of every command; a key with `?` may be left out or null. */\n"
         "export interface ArgumentosDosComandos {\n";
    for (const auto& c : tabela_de_comandos()) {
        o << "  /** " << nome_do_dono(c.dono) << (c.modo == Modo::Sincrono ? " · sync" : " · async")
          << (c.recebe == Recebe::Janela ? " · from a window only" : "") << " */\n";
        o << "  " << c.nome << ": ";
        if (c.n_argumentos == 0) {
            o << "SemArgumentos;\n";
            continue;
        }
        o << "{ ";
        bool primeiro = true;
        for (const auto& a : c.args()) {
            o << (primeiro ? "" : "; ") << chave_ts(a.chave);
            primeiro = false;
            if (!tipo_opcional(a.tipo)) o << ": " << tipo_ts(a.tipo);
            else if (a.tipo == TipoArgumento::JsonOpcional)
                o << "?: " << tipo_ts(a.tipo);  // unknown already holds null
            else o << "?: " << tipo_ts(a.tipo) << " | null";
        }
        o << " };\n";
    }
    o << "}\n\n";

    o << "export type NomeComando = keyof ArgumentosDosComandos;\n\n";
}

// The commands' replies, the kinds their errors carry and the records they name.
void escrever_respostas(std::ostringstream& o) {
    o << "/** What every command answers (src/nucleo/despacho/respostas.hpp); `never`: always refused. */\n"
         "export interface RespostasDosComandos {\n";
    for (const auto& c : tabela_de_comandos()) {
        const auto& r = resposta_do_comando(c);
        if (!r.nota.empty()) o << "  /** " << r.nota << " */\n";
        o << "  " << c.nome << ": " << tipo_da_resposta(r) << ";\n";
    }
    o << "}\n\n";

    o << "/** The kinds a refused command's error carries beside its text (TipoDeErro, src/nucleo/resultado.hpp):\n"
         " *  the page tells failures apart by these, never by the words. */\n"
         "export const tiposDeErro = [\n";
    for (const auto nome : kNomesDosTiposDeErro) o << "  '" << nome << "',\n";
    o << "] as const;\n\n"
         "export type TipoDeErro = (typeof tiposDeErro)[number];\n\n";

    o << "/** The most config.json holds (kMaiorConfig, src/nucleo/config.hpp), in MiB; a save past it is\n"
         " *  refused as a 'limite'. */\n"
         "export const maiorConfigMiB = "
      << (kMaiorConfig >> 20) << ";\n\n";

    o << "/** The records the replies name: each page folder that reads one declares its shape. */\n"
         "export type RegistroDeResposta =\n";
    const auto registros = registros_das_respostas();
    for (std::size_t i = 0; i < registros.size(); ++i)
        o << "  | '" << registros[i] << "'" << (i + 1 == registros.size() ? ";\n\n" : "\n");
}

// The records the back end writes and the events that carry one.
void escrever_registros(std::ostringstream& o, const std::vector<FormaDeRegistro>& escritos) {
    o << "/** The records the back end writes, each from the table of fields beside its serialiser. */\n"
         "export interface RegistrosEscritos {\n";
    for (const auto& r : escritos) {
        o << "  " << r.nome << ": {\n";
        for (const auto& c : r.campos) {
            if (!c.nota.empty()) o << "    /** " << c.nota << " */\n";
            o << "    " << chave_ts(c.chave) << (c.pode_faltar ? "?: " : ": ") << c.tipo << ";\n";
        }
        o << "  };\n";
    }
    o << "}\n\n";

    o << "/** The payload of each event that carries a record (src/nucleo/despacho/eventos.hpp); the\n"
         " *  page declares the others in EventosDoBackEnd. */\n"
         "export interface EventosComRegistro {\n";
    for (const auto& e : kEventos)
        if (!e.registro.empty())
            o << "  " << chave_ts(e.nome) << ": Registro<'" << e.registro << "'>" << (e.ou_nulo ? " | null" : "")
              << ";\n";
    o << "}\n\n";
}

std::string modulo(const std::vector<FormaDeRegistro>& escritos) {
    std::ostringstream o;
    o << "// Generated by gerar_contrato from the back end's command, reply and event tables\n"
         "// (src/nucleo/despacho/tabela.hpp, respostas.hpp and eventos.hpp) and the records' field\n"
         "// tables (campos_de); run scripts/gerar-contrato after changing them. Do not edit by hand.\n"
         "import type { Registro } from './declaracoes';\n\n";

    escrever_argumentos(o);
    escrever_respostas(o);
    escrever_registros(o, escritos);

    o << "/** Every command's keys and how each is read, in the table's order. */\n"
         "export const declaracoes: { readonly [N in NomeComando]: readonly (readonly [string, TipoArgumento])[] } = "
         "{\n";
    for (const auto& c : tabela_de_comandos()) {
        o << "  " << c.nome << ": [";
        bool primeiro = true;
        for (const auto& a : c.args()) {
            o << (primeiro ? "" : ", ") << "['" << a.chave << "', '" << nome_do_tipo(a.tipo) << "']";
            primeiro = false;
        }
        o << "],\n";
    }
    o << "};\n\n";

    o << "/** Events the back end sends; their payloads: EventosDoBackEnd in declaracoes.ts. */\n"
         "export const eventosDoBackEnd = [\n";
    for (const auto& e : kEventos) o << "  '" << e.nome << "',\n";
    o << "] as const;\n\n"
         "export type NomeEventoDoBackEnd = (typeof eventosDoBackEnd)[number];\n\n";

    o << "/** The stored configuration (src/nucleo/config.hpp) key by key, in the order it is written;\n"
         " *  a key may be missing from a record being sent. */\n"
         "export interface ConfiguracaoGravada {\n";
    for (const auto& k : chaves_da_configuracao()) o << "  " << k.chave << "?: " << k.tipo << ";\n";
    o << "}\n";
    return o.str();
}

}  // namespace

std::string_view evento_sem_forma(std::span<const DeclaracaoEvento> eventos,
                                  const std::vector<FormaDeRegistro>& escritos) {
    const auto das_respostas = registros_das_respostas();
    for (const auto& e : eventos) {
        if (e.registro.empty()) continue;
        const bool escrito =
            std::any_of(escritos.begin(), escritos.end(), [&](const auto& r) { return r.nome == e.registro; });
        if (!escrito && std::find(das_respostas.begin(), das_respostas.end(), e.registro) == das_respostas.end())
            return e.nome;
    }
    return {};
}

int gerar_contrato(int argc, char** argv, const std::vector<FormaDeRegistro>& registros) {
    const bool verificar = argc == 3 && std::string_view(argv[1]) == "--verificar";
    if (argc != 2 && !verificar) {
        std::cerr << "uso: gerar_contrato [--verificar] <arquivo>\n";
        return 2;
    }
    if (const auto d = divergencia_da_configuracao()) {
        std::cerr << *d << "\n";
        return 1;
    }
    if (const auto e = evento_sem_forma(kEventos, registros); !e.empty()) {
        std::cerr << "o evento " << e << " nomeia um registro que a página não conhece: liste-o em gerar_contrato\n";
        return 1;
    }
    const std::string caminho = argv[argc - 1];
    const std::string texto = modulo(registros);
    if (verificar) {
        std::ifstream f(caminho, std::ios::binary);
        std::stringstream atual;
        atual << f.rdbuf();
        if (f && atual.str() == texto) return 0;
        std::cerr << caminho << " está desatualizado em relação à tabela de comandos: rode scripts/gerar-contrato\n";
        return 1;
    }
    if (auto s = gravar_arquivo_atomico(caminho, texto); !s) {
        std::cerr << "não foi possível escrever " << caminho << ": " << s.erro() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace trelvo::nucleo
