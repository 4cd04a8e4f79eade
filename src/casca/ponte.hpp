#pragma once
// The page side of the bridge and the pieces of its transport that need no
// toolkit: the injected script, parsing the page's messages, the scripts that
// carry replies and events back, the query answers and the origin rules.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casca/casca.hpp"

namespace trelvo::casca {

// The script injected before the page's own in pages of our origin: defines
// the frozen window.__TRELVO__ for this window's label.
std::string script_da_ponte(std::string_view rotulo, const InfoApp& info);

struct MensagemPonte {
    enum class Tipo { invocar, emitir, consultar } tipo = Tipo::invocar;
    double id = 0;
    std::string comando;              // invocar
    nucleo::Json args;                // invocar: object
    std::string evento;               // emitir
    nucleo::Json payload;             // emitir
    std::optional<std::string> alvo;  // emitir
    std::string nome;                 // consultar
};

// The largest message the page may send, in bytes; the bridge's script
// refuses a larger one before it leaves the page.
inline constexpr std::size_t kMaiorMensagemDaPonte = 16u << 20;

// Parses one message of the page, bounded in size and depth before anything
// else; an error text for anything malformed or too large.
nucleo::Resultado<MensagemPonte> ler_mensagem_ponte(std::string_view texto);
// The id a message begins with ({"id":N,...}, as the bridge writes it) without
// reading the rest, so that a refused call still gets its rejection; a
// message without one can't be answered.
std::optional<double> id_da_mensagem(std::string_view texto);

std::string script_de_resposta(double id, const RespostaIpc::Valor& v);
std::string script_de_evento(std::string_view evento, const nucleo::Json& payload,
                             const std::optional<std::string>& alvo);

// JSON text safe inside a script (ASCII only; bad UTF-8 replaced).
std::string json_para_script(const nucleo::Json& v);

// Answers a read-only query of the page for its window.
nucleo::Resultado<nucleo::Json> responder_consulta(const Janela& janela, std::string_view nome);

// True for addresses of our own origin (trelvo://app/...).
bool url_da_origem(std::string_view url);

// The local paths of a text/uri-list (file:// entries only, percent-decoded).
std::vector<std::string> caminhos_de_lista_de_uris(std::string_view lista);

// The security policy sent with every page asset.
std::string_view politica_de_conteudo();

}  // namespace trelvo::casca
