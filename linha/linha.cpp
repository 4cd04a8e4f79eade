#include "linha.hpp"

#include <chrono>
#include <filesystem>

#include "ia/leituras.hpp"
#include "nucleo/ambiente.hpp"
#include "nucleo/config.hpp"
#include "nucleo/linha_de_comando.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/utilidades.hpp"
#include "processo.hpp"

namespace trelvo::linha {

namespace {

std::optional<nucleo::Json> ler_valor(std::string_view texto) {
    // Strict reading: a byte-order mark or any text after the value makes
    // the input unusable; a repeated key keeps the later value.
    nucleo::OpcoesLeituraJson opcoes;
    opcoes.duplicadas_sao_erro = false;
    auto r = nucleo::ler_json(texto, opcoes);
    if (!r) return std::nullopt;
    return std::move(r).valor();
}

std::optional<std::string> variavel_do_ambiente(const char* nome) { return nucleo::variavel_do_ambiente(nome); }

}  // namespace

std::optional<nucleo::Json> limites_para_gravar(std::string_view entrada) {
    auto valor = ler_valor(entrada);
    if (!valor || !valor->is_object()) return std::nullopt;
    auto it = valor->find("rate_limits");
    if (it == valor->end() || !it->is_object()) return std::nullopt;
    if (!ia::leitura_da_linha(*valor, 0)) return std::nullopt;
    return std::move(*it);
}

std::string conteudo_claude_json(std::int64_t lidoEm, const nucleo::Json& limites) {
    nucleo::Json entrada = nucleo::Json::object();
    entrada["rate_limits"] = limites;
    nucleo::Json o = nucleo::Json::object();
    o["lidoEm"] = lidoEm;
    o["entrada"] = std::move(entrada);
    return nucleo::json_compacto(o);
}

std::optional<std::string> comando_anterior(std::string_view texto) {
    auto valor = ler_valor(texto);
    if (!valor || !valor->is_object()) return std::nullopt;
    auto it = valor->find("command");
    if (it == valor->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::string juntar_caminho_windows(std::string_view base, std::string_view resto) {
    std::string r(base);
    if (!r.empty() && r.back() != '\\' && r.back() != '/') r += '\\';
    r += resto;
    return r;
}

std::vector<std::string> candidatos_de_shell(const LerVariavel& variavel) {
    std::vector<std::string> r;
    if (auto v = variavel("CLAUDE_CODE_GIT_BASH_PATH")) r.push_back(*v);
    if (auto v = variavel("ProgramFiles")) r.push_back(juntar_caminho_windows(*v, "Git\\bin\\bash.exe"));
    if (auto v = variavel("ProgramFiles(x86)")) r.push_back(juntar_caminho_windows(*v, "Git\\bin\\bash.exe"));
    if (auto v = variavel("LOCALAPPDATA")) r.push_back(juntar_caminho_windows(*v, "Programs\\Git\\bin\\bash.exe"));
    return r;
}

std::optional<Filho> escolher_filho(const std::vector<std::string>& candidatos, const std::string& comando,
                                    const std::function<bool(const std::string&)>& e_arquivo,
                                    const std::function<std::optional<std::string>()>& localizar_powershell) {
    for (const auto& c : candidatos)
        if (e_arquivo(c)) return Filho{c, {"-c", comando}};
    auto ps = localizar_powershell();
    if (!ps) return std::nullopt;
    return Filho{*ps, {"-NoProfile", "-Command", comando}};
}

std::vector<std::string> separar_path(std::string_view path, bool windows) {
    std::vector<std::string> r;
    std::string atual;
    bool entre_aspas = false;
    // An empty entry would mean the current folder, which is never searched.
    auto fechar = [&] {
        if (!atual.empty()) r.push_back(std::move(atual));
        atual.clear();
    };
    for (char c : path) {
        if (windows && c == '"') {
            entre_aspas = !entre_aspas;
        } else if (c == (windows ? ';' : ':') && !entre_aspas) {
            fechar();
        } else {
            atual += c;
        }
    }
    fechar();
    return r;
}

Filho shell_do_sistema(const std::string& comando, const LerVariavel& variavel, bool windows) {
    if (!windows) return Filho{"/bin/sh", {"-c", comando}};
    auto definida = [&](const char* nome) -> std::optional<std::string> {
        auto v = variavel(nome);
        if (!v || v->empty()) return std::nullopt;
        return v;
    };
    std::string cmd;
    if (auto v = definida("COMSPEC")) cmd = *v;
    else cmd = juntar_caminho_windows(definida("SystemRoot").value_or("C:\\Windows"), "System32\\cmd.exe");
    // /d leaves out the AutoRun commands of the registry.
    return Filho{std::move(cmd), {"/d", "/s", "/c", comando}, Citacao::Cmd};
}

std::optional<std::string> localizar_programa(const std::string& nome, const std::vector<std::string>& pastas,
                                              const std::function<bool(const std::string&)>& e_arquivo) {
    for (const auto& p : pastas) {
        std::string caminho = nucleo::utf8_do_caminho(nucleo::caminho_de_utf8(p) / nome);
        if (e_arquivo(caminho)) return caminho;
    }
    return std::nullopt;
}

std::string executar_linha(std::string_view entrada) {
    auto ponto = nucleo::pasta_ponto();
    if (!ponto) return {};

    if (auto limites = limites_para_gravar(entrada)) {
        const std::string texto =
            conteudo_claude_json(nucleo::unix_milissegundos(std::chrono::system_clock::now()), *limites);
        // Each run writes its own temporary file, so overlapping runs never
        // mix their bytes. A failed write only loses this reading: the next
        // refresh writes the file again, and the status line still shows.
        (void)nucleo::gravar_arquivo_atomico(*ponto / "claude.json", texto);
    }

    auto anterior = nucleo::ler_arquivo(*ponto / "linha-anterior.json");
    if (!anterior.ok()) return {};
    auto comando = comando_anterior(*anterior);
    if (!comando) return {};

    auto filho = escolher_filho(candidatos_de_shell(variavel_do_ambiente), *comando, e_arquivo, [] {
        // The program's own folder, then the search path. The Windows system
        // folders searched before the path do not exist here.
        std::vector<std::string> pastas;
        if (auto p = pasta_do_programa()) pastas.push_back(*p);
        if (auto path = variavel_do_ambiente("PATH"))
            for (auto& p : separar_path(*path)) pastas.push_back(std::move(p));
        return localizar_programa("powershell.exe", pastas, e_arquivo);
    });
    // Neither Git Bash nor PowerShell: the system's shell, so the user's line
    // keeps showing.
    if (!filho) {
        Filho shell = shell_do_sistema(*comando, variavel_do_ambiente);
        if (e_arquivo(shell.programa)) filho = std::move(shell);
    }
    if (!filho) return {};
    auto saida = executar_com_entrada(filho->programa, filho->argumentos, entrada, filho->citacao);
    return saida.value_or(std::string());
}

bool usar_portugues(std::optional<std::string_view> config, const LerVariavel& variavel) {
    if (config) {
        std::string_view texto = *config;
        // The bar itself reads its file past a byte-order mark.
        if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
        if (auto valor = ler_valor(texto); valor && valor->is_object()) {
            auto it = valor->find("idioma");
            if (it != valor->end() && it->is_string()) {
                const auto idioma = it->get<std::string>();
                if (idioma == nucleo::texto_enum(nucleo::IdiomaConfig::PtBr)) return true;
                if (idioma == nucleo::texto_enum(nucleo::IdiomaConfig::En)) return false;
            }
        }
    }
    return nucleo::locale_em_portugues(variavel);
}

bool usar_portugues() {
    std::optional<std::string> config;
    if (auto caminho = nucleo::caminho_config()) {
        if (auto lido = nucleo::ler_arquivo(*caminho, nullptr, nucleo::kMaiorConfig)) config = std::move(*lido);
    }
    return usar_portugues(config ? std::optional<std::string_view>(*config) : std::nullopt, variavel_do_ambiente);
}

std::string_view texto_de_ajuda(bool portugues) {
    // The manual page (pacote/man) follows these texts.
    if (portugues)
        return R"(Uso: trelvo-linha [--help | --version]

A linha de status do Velunor para o Claude Code: o Claude Code roda este
programa e lhe passa, na entrada padrão, um JSON com o estado da sessão. Ele
grava os limites de uso que o JSON informa, para a barra mostrá-los, e então
roda com a mesma entrada o comando de linha de status que o usuário tinha
antes, imprimindo sua saída. Entradas maiores que 1 MiB são recusadas inteiras.

Opções:
  --help     mostra esta ajuda e sai
  --version  mostra a versão e sai

Arquivos:
  ~/.trelvo/claude.json           os limites de uso lidos por último
  ~/.trelvo/linha-anterior.json   o comando de linha de status anterior
  ~/.trelvo/trelvo-linha          a cópia que a barra instala para o Claude Code

Ambiente:
  LANGUAGE, LC_ALL, LC_MESSAGES, LANG
                 o idioma das mensagens, quando a barra não fixou um
  PATH           onde procurar o shell do comando anterior

Código de saída: sempre 0; a saída padrão é o único canal da linha de status.
)";
    return R"(Usage: trelvo-linha [--help | --version]

Velunor's status line for Claude Code: Claude Code runs this program and
gives it, on standard input, a JSON text with the session's state. It
records the usage limits that text reports, for the bar to show, then runs
the user's previous status-line command with the same input and prints its
output. An input larger than 1 MiB is refused whole.

Options:
  --help     print this help and exit
  --version  print the version and exit

Files:
  ~/.trelvo/claude.json           the usage limits read last
  ~/.trelvo/linha-anterior.json   the previous status-line command
  ~/.trelvo/trelvo-linha          the copy the bar installs for Claude Code

Environment:
  LANGUAGE, LC_ALL, LC_MESSAGES, LANG
                 the language of its messages, unless the bar set one
  PATH           where to look for the previous command's shell

Exit status: always 0; standard output is the status line's only channel.
)";
}

std::string texto_entrada_grande(bool portugues) {
    return portugues ? "Trelvo: entrada da linha de status maior que 1 MiB recusada; nada foi repassado ao comando "
                       "anterior."
                     : "Trelvo: status line input larger than 1 MiB refused; nothing was passed on to the previous "
                       "command.";
}

}  // namespace trelvo::linha
