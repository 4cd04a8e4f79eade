#include "aplicacao/autostart.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "aplicacao/produto.hpp"
#include "nucleo/contexto_do_erro.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/utilidades.hpp"
#include "plataforma/processos.hpp"

namespace trelvo::aplicacao {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNomeDaEntrada = "trelvo.desktop";
// Our entry is a few hundred bytes; anything far larger is not ours to parse.
constexpr std::size_t kMaiorEntrada = 64 * 1024;

nucleo::Status gravar_atomico(const fs::path& arquivo, std::string_view texto) {
    std::error_code ec;
    fs::create_directories(arquivo.parent_path(), ec);
    if (ec) return nucleo::erro("não foi possível criar " + arquivo.parent_path().string() + ": " + ec.message());
    if (nucleo::Status s = nucleo::gravar_arquivo_atomico(arquivo, texto, 0644); !s)
        return nucleo::com_contexto("não foi possível gravar " + arquivo.string() + ": ", s.falha());
    return nucleo::Status::sucesso();
}

}  // namespace

std::string escapar_valor_de_texto(std::string_view texto) {
    std::string r;
    for (char c : texto) {
        switch (c) {
            case '\\':
                r += "\\\\";
                break;
            case '\n':
                r += "\\n";
                break;
            case '\t':
                r += "\\t";
                break;
            case '\r':
                r += "\\r";
                break;
            default:
                r += c;
        }
    }
    return r;
}

std::string citar_argumento_exec(std::string_view argumento) {
    // First the quoting of the Exec key, then the escapes of a string value.
    std::string citado = "\"";
    for (char c : argumento) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') citado += '\\';
        if (c == '%') citado += '%';
        citado += c;
    }
    citado += '"';
    return escapar_valor_de_texto(citado);
}

std::string linha_de_inicio_no_sway(const fs::path& executavel) {
    const std::string p = executavel.string();
    bool simples = !p.empty();
    for (const char ch : p)
        simples = simples && ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                              ch == '/' || ch == '.' || ch == '_' || ch == '+' || ch == '-');
    if (simples) return "exec " + p;
    std::string citado = "'";
    for (const char ch : p) citado += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return "exec " + citado + "'";
}

std::string entrada_de_autostart(const fs::path& executavel) {
    // The session's list of startup programs shows the product's name; the
    // file keeps its name so that an entry written before is found again.
    // TryExec makes sessions skip it once the program is gone (a removed package).
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           std::string(kNomeProduto) +
           "\n"
           "Exec=" +
           citar_argumento_exec(executavel.string()) +
           "\n"
           "TryExec=" +
           escapar_valor_de_texto(executavel.string()) +
           "\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::optional<fs::path> programa_da_entrada(std::string_view texto) {
    std::string_view exec;
    bool achou = false;
    while (!texto.empty()) {
        const auto fim = texto.find('\n');
        std::string_view linha = texto.substr(0, fim);
        texto = fim == std::string_view::npos ? std::string_view() : texto.substr(fim + 1);
        if (linha.starts_with("Exec=")) {
            exec = linha.substr(5);
            achou = true;
            break;
        }
    }
    if (!achou) return std::nullopt;
    // The string value's escapes first, then the Exec key's quoting.
    std::string valor;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] != '\\' || i + 1 == exec.size()) {
            valor += exec[i];
            continue;
        }
        const char c = exec[++i];
        valor += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    std::string programa;
    if (!valor.empty() && valor.front() == '"') {
        for (std::size_t i = 1; i < valor.size() && valor[i] != '"'; ++i) {
            if (valor[i] == '\\' && i + 1 < valor.size()) ++i;
            programa += valor[i];
        }
    } else {
        programa = valor.substr(0, valor.find(' '));
    }
    std::string sem_percentuais;
    for (std::size_t i = 0; i < programa.size(); ++i) {
        sem_percentuais += programa[i];
        if (programa[i] == '%' && i + 1 < programa.size() && programa[i + 1] == '%') ++i;
    }
    if (sem_percentuais.empty()) return std::nullopt;
    return fs::path(sem_percentuais);
}

std::optional<fs::path> pasta_de_autostart() {
    const char* x = std::getenv("XDG_CONFIG_HOME");
    // Relative values are invalid by the base-directory rules and ignored.
    if (x && *x == '/') return fs::path(x) / "autostart";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".config" / "autostart";
    return std::nullopt;
}

DependenciasAutostart dependencias_autostart_do_sistema() {
    return {plataforma::pacote_do_sistema(), [] { return plataforma::processos_do_sistema().executavel_atual(); },
            pasta_de_autostart};
}

nucleo::Status definir_inicio_com_windows(bool ligar, const DependenciasAutostart& dep) {
    if (dep.pacote.empacotado()) return dep.pacote.definir_tarefa_de_inicio(std::string(kTarefaDeInicio), ligar);
    auto pasta = dep.pasta();
    if (!ligar) {
        // Nothing there, or anything else going wrong, still counts as off.
        if (pasta) {
            std::error_code ec;
            fs::remove(*pasta / kNomeDaEntrada, ec);
        }
        return nucleo::Status::sucesso();
    }
    auto exe = dep.executavel();
    if (!exe) return nucleo::erro("não foi possível obter o caminho do executável");
    if (!pasta) return nucleo::erro("pasta de início automático indisponível: HOME não definido");
    return gravar_atomico(*pasta / kNomeDaEntrada, entrada_de_autostart(*exe));
}

nucleo::Status definir_inicio_com_windows(bool ligar) {
    return definir_inicio_com_windows(ligar, dependencias_autostart_do_sistema());
}

nucleo::Status renovar_entrada_sem_programa(const DependenciasAutostart& dep) {
    auto pasta = dep.pasta();
    if (!pasta) return nucleo::Status::sucesso();
    int codigo = 0;
    auto texto = nucleo::ler_arquivo(*pasta / kNomeDaEntrada, &codigo, kMaiorEntrada);
    if (!texto) {
        if (codigo == ENOENT || codigo == ENOTDIR) return nucleo::Status::sucesso();
        return nucleo::com_contexto("entrada de início automático ilegível: ", texto.falha());
    }
    const auto programa = programa_da_entrada(*texto);
    if (programa && programa->is_relative()) return nucleo::Status::sucesso();
    std::error_code ec;
    if (programa && fs::is_regular_file(*programa, ec)) return nucleo::Status::sucesso();
    return definir_inicio_com_windows(true, dep);
}

nucleo::Status renovar_entrada_sem_programa() {
    return renovar_entrada_sem_programa(dependencias_autostart_do_sistema());
}

bool instalado_pelo_instalador(const std::optional<fs::path>& executavel) {
    if (!executavel) return false;
    std::error_code ec;
    return fs::is_regular_file(executavel->parent_path() / kMarcadorDoInstalador, ec);
}

bool instalado_pelo_instalador() {
    return instalado_pelo_instalador(plataforma::processos_do_sistema().executavel_atual());
}

}  // namespace trelvo::aplicacao
