#include "ia/claude_local.hpp"

#include <cerrno>
#include <limits>

#include "ia/consulta_claude.hpp"
#include "nucleo/contexto_do_erro.hpp"
#include "nucleo/utf8.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::ia {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool ausente(int codigo) { return codigo == ENOENT || codigo == ENOTDIR; }

}  // namespace

nucleo::Resultado<nucleo::Json> ler_settings_claude(const std::filesystem::path& arquivo) {
    int codigo = 0;
    auto texto = nucleo::ler_arquivo(arquivo, &codigo);
    if (!texto) {
        if (ausente(codigo)) return nucleo::Json::object();
        return nucleo::com_contexto("Não foi possível ler o settings.json do Claude Code: ", texto.falha());
    }
    if (nucleo::aparar_espacos_unicode(*texto).empty()) return nucleo::Json::object();
    std::string_view resto = *texto;
    while (resto.substr(0, kBom.size()) == kBom) resto.remove_prefix(kBom.size());
    nucleo::OpcoesLeituraJson opcoes;
    // Claude Code itself takes the later of a repeated key.
    opcoes.duplicadas_sao_erro = false;
    auto valor = nucleo::ler_json(resto, opcoes);
    if (!valor) return nucleo::erro("O settings.json do Claude Code tem um erro de formato. Corrija e tente de novo.");
    if (!valor->is_object()) return nucleo::erro("O settings.json do Claude Code não está no formato esperado.");
    return std::move(valor.valor());
}

bool linha_e_nossa(const nucleo::Json& settings) {
    if (!settings.is_object()) return false;
    auto linha = settings.find("statusLine");
    if (linha == settings.end() || !linha->is_object()) return false;
    auto comando = linha->find("command");
    return comando != linha->end() && comando->is_string() &&
           comando->get_ref<const std::string&>().find("trelvo-linha") != std::string::npos;
}

LeituraClaudeJson ler_claude_json(const LugaresIa& l) {
    auto ponto = pasta_ponto(l);
    if (!ponto) return ClaudeJsonIlegivel{};
    int codigo = 0;
    auto texto = nucleo::ler_arquivo(*ponto / "claude.json", &codigo);
    if (!texto) {
        if (ausente(codigo)) return std::monostate{};
        return ClaudeJsonIlegivel{};
    }
    auto doc = nucleo::ler_json(*texto);
    if (!doc || !doc->is_object()) return ClaudeJsonIlegivel{};
    auto lido = doc->find("lidoEm");
    if (lido == doc->end() || !lido->is_number_integer()) return ClaudeJsonIlegivel{};
    if (lido->is_number_unsigned() &&
        lido->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return ClaudeJsonIlegivel{};
    auto entrada = doc->find("entrada");
    if (entrada == doc->end()) return ClaudeJsonIlegivel{};
    auto leitura = leitura_da_linha(*entrada, lido->get<std::int64_t>());
    if (!leitura) return ClaudeJsonIlegivel{};
    return *leitura;
}

}  // namespace trelvo::ia
