#include "aplicacao/autostart.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "aplicacao/produto.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/utilidades.hpp"
#include "plataforma/processos.hpp"

namespace trelvo::aplicacao {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNomeDaEntrada = "trelvo.desktop";

nucleo::Status gravar_atomico(const fs::path& arquivo, std::string_view texto) {
    std::error_code ec;
    fs::create_directories(arquivo.parent_path(), ec);
    if (ec) return nucleo::erro("não foi possível criar " + arquivo.parent_path().string() + ": " + ec.message());
    if (nucleo::Status s = nucleo::gravar_arquivo_atomico(arquivo, texto, 0644); !s)
        return nucleo::erro("não foi possível gravar " + arquivo.string() + ": " + s.erro());
    return nucleo::Status::sucesso();
}

}  // namespace

std::string citar_argumento_exec(std::string_view argumento) {
    // First the quoting of the Exec key, then the escapes of a string value.
    std::string citado = "\"";
    for (char c : argumento) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') citado += '\\';
        if (c == '%') citado += '%';
        citado += c;
    }
    citado += '"';
    std::string valor;
    for (char c : citado) {
        switch (c) {
            case '\\':
                valor += "\\\\";
                break;
            case '\n':
                valor += "\\n";
                break;
            case '\t':
                valor += "\\t";
                break;
            case '\r':
                valor += "\\r";
                break;
            default:
                valor += c;
        }
    }
    return valor;
}

std::string entrada_de_autostart(const fs::path& executavel) {
    // The session's list of startup programs shows the product's name; the
    // file keeps its name so that an entry written before is found again.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           std::string(kNomeProduto) +
           "\n"
           "Exec=" +
           citar_argumento_exec(executavel.string()) +
           "\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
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

bool instalado_pelo_instalador(const std::optional<fs::path>& executavel) {
    if (!executavel) return false;
    std::error_code ec;
    return fs::is_regular_file(executavel->parent_path() / kMarcadorDoInstalador, ec);
}

bool instalado_pelo_instalador() {
    return instalado_pelo_instalador(plataforma::processos_do_sistema().executavel_atual());
}

}  // namespace trelvo::aplicacao
