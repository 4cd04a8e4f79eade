#include "janelas/acoes.hpp"

#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

#include "janelas/icones.hpp"
#include "janelas/texto.hpp"
#include "nucleo/arquivo_limitado.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::janelas {

namespace fs = std::filesystem;

void ativar_janela(plataforma::JanelasAtalho& w, std::atomic<nucleo::IdJanela>& ultima, nucleo::IdJanela id) {
    if (!w.e_janela(id)) return;
    if (w.minimizada(id)) {
        w.restaurar(id);
        (void)w.trazer_para_frente(id);
        return;
    }
    nucleo::IdJanela esperada = id;
    if (id != 0 && ultima.compare_exchange_strong(esperada, 0)) {
        w.minimizar(id);
        return;
    }
    (void)w.trazer_para_frente(id);
}

void focar_janela(plataforma::JanelasAtalho& w, const std::function<void()>& fechar_painel, nucleo::IdJanela id) {
    if (w.janela_listada(id)) {
        if (w.minimizada(id)) w.restaurar(id);
        (void)w.trazer_para_frente(id);
        w.lembrar_janela_ativa(id);
    }
    if (fechar_painel) fechar_painel();
}

void fechar_janela(plataforma::JanelasAtalho& w, nucleo::IdJanela id) {
    if (w.janela_listada(id)) w.fechar(id);
}

std::string_view texto_do_fim(FimDeEncerrar f) {
    switch (f) {
        case FimDeEncerrar::nao_listada:
            return "janela fora da lista";
        case FimDeEncerrar::sem_processo:
            return "processo desconhecido ou deste programa";
        case FimDeEncerrar::protegido:
            return "processo protegido";
        case FimDeEncerrar::sumiu:
            return "o processo já tinha terminado";
        case FimDeEncerrar::outro_programa:
            return "o processo agora é de outro programa";
        case FimDeEncerrar::falhou:
            return "o sistema recusou encerrar o processo";
        case FimDeEncerrar::encerrada:
            return "tarefa encerrada";
    }
    return "";
}

bool executavel_protegido(std::string_view nome) {
    static constexpr std::array<std::string_view, 38> kProtegidos = {
        // init and the X server.
        "systemd", "init", "xorg", "x", "xvfb", "xwayland", "xephyr", "xvnc", "xtigervnc",
        // Session managers, desktop shells and window managers.
        "gnome-session-binary", "gnome-shell", "ksmserver", "plasmashell", "kwin_x11", "xfce4-session", "xfce4-panel",
        "xfdesktop", "xfwm4", "mate-session", "mate-panel", "marco", "cinnamon-session", "cinnamon", "muffin",
        "lxsession", "lxpanel", "lxqt-session", "openbox", "i3", "mutter", "metacity", "budgie-wm", "budgie-panel",
        "dbus-daemon", "dbus-broker",
        // This program's own.
        "trelvo", "trelvo-guardiao", "trelvo-linha"};
    return std::find(kProtegidos.begin(), kProtegidos.end(), nome) != kProtegidos.end();
}

namespace {

// The file name of a path, a replaced binary's " (deleted)" left out.
std::string nome_do_executavel(std::string_view caminho) {
    constexpr std::string_view kApagado = " (deleted)";
    if (caminho.ends_with(kApagado)) caminho.remove_suffix(kApagado.size());
    const auto barra = caminho.rfind('/');
    return nucleo::minusculas_ascii(barra == std::string_view::npos ? caminho : caminho.substr(barra + 1));
}

}  // namespace

FimDeEncerrar encerrar_tarefa(plataforma::JanelasAtalho& w, plataforma::Tarefas& t, nucleo::IdJanela id) {
    if (!w.janela_listada(id)) return FimDeEncerrar::nao_listada;
    const std::uint32_t pid = w.processo_da_janela(id);
    if (pid == 0 || pid == w.processo_atual()) return FimDeEncerrar::sem_processo;
    if (pid == 1 || pid == w.processo_do_gerenciador()) return FimDeEncerrar::protegido;
    const auto exe = t.identidade(pid);
    if (!exe || exe->caminho.empty()) return FimDeEncerrar::sumiu;
    if (executavel_protegido(nome_do_executavel(exe->caminho))) return FimDeEncerrar::protegido;
    switch (t.encerrar(pid, *exe)) {
        case plataforma::FimDaTarefa::encerrada:
            return FimDeEncerrar::encerrada;
        case plataforma::FimDaTarefa::outro_programa:
            return FimDeEncerrar::outro_programa;
        case plataforma::FimDaTarefa::sumiu:
            return FimDeEncerrar::sumiu;
        case plataforma::FimDaTarefa::falhou:
            return FimDeEncerrar::falhou;
    }
    return FimDeEncerrar::falhou;
}

namespace {

// A dropped path: its blanks, then the quotes around it.
std::string_view sem_brancos_nem_aspas(std::string_view s) { return nucleo::aparar(nucleo::aparar(s), "\""); }

bool sistema_de_rede(const struct statfs& fs) {
    static constexpr std::array<unsigned long, 9> kRede = {
        0x6969,      // NFS
        0x517B,      // SMB
        0xFF534D42,  // CIFS
        0xFE534D42,  // SMB2
        0x73757245,  // Coda
        0x5346414F,  // AFS
        0x01021997,  // 9p
        0x00C36400,  // Ceph
        0x013111A8,  // IBRIX
    };
    const auto tipo = static_cast<unsigned long>(static_cast<std::uint32_t>(fs.f_type));
    return std::find(kRede.begin(), kRede.end(), tipo) != kRede.end();
}

// A desktop entry's string value: control characters become spaces.
std::string valor_de_entrada(std::string_view s) {
    std::string r;
    for (char c : s) {
        if (c == '\\') r += "\\\\";
        else if (static_cast<unsigned char>(c) < 0x20) r += ' ';
        else r += c;
    }
    return r;
}

// One Exec argument: quoted, with '"', '`', '$' and '\' escaped and '%'
// doubled, then escaped again as a string value.
std::string argumento_exec(std::string_view a) {
    std::string q = "\"";
    for (char c : a) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
        if (c == '%') q += '%';
        q += c;
    }
    q += '"';
    return valor_de_entrada(q);
}

// A file name of the pinned folder made of a name's safe characters: ASCII
// letters, digits, '.', '_' and '-', the rest as '-'; none when nothing is left.
std::optional<std::string> nome_de_arquivo(std::string_view nome) {
    std::string r;
    for (char c : nome.substr(0, 200)) {
        const bool seguro = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                            c == '_' || c == '-';
        r += seguro ? c : '-';
    }
    while (!r.empty() && r.front() == '.') r.erase(r.begin());
    if (r.empty() || r == "desktop") return std::nullopt;
    return r;
}

// The largest launcher copied from an installed application.
constexpr std::uintmax_t kMaximoDaEntrada = 1 << 20;

nucleo::Status erro_do_sistema(int codigo) { return nucleo::erro(nucleo::texto_do_erro(codigo)); }

}  // namespace

std::string entrada_do_programa(std::string_view nome, const fs::path& programa) {
    std::string e = "[Desktop Entry]\nType=Application\n";
    e += "Name=" + valor_de_entrada(nome) + "\n";
    e += "Exec=" + argumento_exec(programa.string()) + "\n";
    e += "Path=" + valor_de_entrada(programa.parent_path().string()) + "\n";
    return e;
}

nucleo::Status fixar_caminho(std::string_view texto, const std::optional<fs::path>& pasta, std::atomic<bool>& reler) {
    const std::string_view c = sem_brancos_nem_aspas(texto);
    if (c.empty()) return nucleo::erro(std::string(kCaminhoVazio));
    if (minusculas_unicode(c).starts_with(minusculas_unicode(kPastaDeApps))) {
        reler.exchange(true);
        return nucleo::Status::sucesso();
    }
    if (c.find('\0') != std::string_view::npos) return nucleo::erro(std::string(kSoApp));
    if (c.starts_with("\\\\") || c.starts_with("//") || c.find("://") != std::string_view::npos)
        return nucleo::erro(std::string(kCaminhoDeRede));
    if (!c.starts_with('/')) return nucleo::erro(std::string(kCaminhoRelativo));
    const std::string caminho(c);
    struct stat st {};
    if (::stat(caminho.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return nucleo::erro(std::string(kArquivoAusente));
        return erro_do_sistema(errno);
    }
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
        return nucleo::erro(std::string(kCaminhoDeDispositivo));
    if (!S_ISREG(st.st_mode)) return nucleo::erro(std::string(kSoApp));
    struct statfs sfs {};
    if (::statfs(caminho.c_str(), &sfs) == 0 && sistema_de_rede(sfs)) return nucleo::erro(std::string(kCaminhoDeRede));

    const fs::path origem(caminho);
    const std::string nome = origem.filename().string();
    const bool entrada = nucleo::iguais_sem_caixa_ascii(extensao(nome), "desktop");
    if (!entrada && ::access(caminho.c_str(), X_OK) != 0) return nucleo::erro(std::string(kSoApp));
    if (!pasta) return nucleo::erro(std::string(kSemPastaDeFixados));
    if (nucleo::Status s = nucleo::criar_pastas(*pasta); !s) return s;
    std::error_code ec;

    if (entrada) {
        if (tronco(nome).empty()) return nucleo::erro(std::string(kSemNome));
        // A pin dropped again from its own folder is already there.
        if (fs::equivalent(origem.parent_path(), *pasta, ec)) {
            reler.exchange(true);
            return nucleo::Status::sucesso();
        }
        const auto bytes = nucleo::ler_arquivo(origem);
        if (!bytes) return bytes.falha();
        const fs::path alvo = *pasta / (std::string(tronco(nome)) + ".desktop");
        if (auto s = nucleo::gravar_arquivo_atomico(alvo, *bytes, 0644); !s) return s;
    } else {
        const std::string_view base = tronco(nome);
        if (base.empty()) return nucleo::erro(std::string(kSemNome));
        const fs::path alvo = *pasta / (std::string(base) + ".desktop");
        if (auto s = nucleo::gravar_arquivo_atomico(alvo, entrada_do_programa(base, origem), 0644); !s) return s;
    }
    reler.exchange(true);
    return nucleo::Status::sucesso();
}

std::optional<JanelaAFixar> janela_a_fixar(const EstadoBarra& estado, nucleo::IdJanela id, std::string_view nome,
                                           plataforma::LeitorDeJanelas& leitor,
                                           plataforma::CatalogoDeAplicativos& catalogo,
                                           const std::function<std::vector<std::string>(std::uint32_t)>& linha) {
    const auto j =
        std::find_if(estado.janelas.begin(), estado.janelas.end(), [&](const auto& x) { return x.id == id; });
    if (j == estado.janelas.end()) return std::nullopt;
    const auto l = leitor.ler(id);
    if (!l) return std::nullopt;
    JanelaAFixar r;
    r.nome = titulo_da_janela(nome);
    r.app = j->app;
    r.programa = j->exe;
    r.classe = l->classe;
    if (!r.app.empty()) {
        catalogo.renovar();
        if (const auto a = catalogo.aplicativo(r.app)) {
            r.entrada = a->arquivo;
            r.nome_do_app = a->nome;
        }
    }
    if (l->pid != 0 && linha) r.argumentos = linha(l->pid);
    return r;
}

nucleo::Resultado<Fixado> fixar_janela(const JanelaAFixar& j, const std::optional<fs::path>& pasta,
                                       std::atomic<bool>& reler) {
    if (!pasta) return nucleo::erro(std::string(kSemPastaDeFixados));
    Fixado f;
    f.nome = !j.nome_do_app.empty() ? j.nome_do_app : j.nome;
    f.alvo = j.programa;
    f.app = j.app;
    std::error_code ec;
    if (!j.entrada.empty()) {
        // Its own launcher, under the identity the window list gives the window.
        const auto arquivo = nome_de_arquivo(j.entrada.filename().string());
        if (!arquivo) return nucleo::erro(std::string(kSemNome));
        if (fs::equivalent(j.entrada.parent_path(), *pasta, ec)) {
            f.atalho = j.entrada.string();
        } else {
            const auto bytes = nucleo::ler_arquivo_limitado(j.entrada, kMaximoDaEntrada);
            if (!bytes) return nucleo::erro(std::string(kSemNome));
            if (nucleo::Status s = nucleo::criar_pastas(*pasta); !s) return s.falha();
            f.atalho = (*pasta / *arquivo).string();
            if (auto s = nucleo::gravar_arquivo_atomico(*pasta / *arquivo, *bytes, 0644); !s) return s.falha();
        }
        reler.exchange(true);
        return f;
    }
    std::vector<std::string> argumentos = j.argumentos;
    if (argumentos.empty() || argumentos.front().empty()) {
        if (j.programa.empty()) return nucleo::erro(std::string(kSemPrograma));
        argumentos = {j.programa};
    }
    // The identity the window already has (a toolkit's id without an entry),
    // else one named after its class, else after its program.
    std::optional<std::string> arquivo;
    if (!j.app.empty()) arquivo = nome_de_arquivo(j.app);
    if (!arquivo && !j.classe.empty()) {
        arquivo = nome_de_arquivo(nucleo::minusculas_ascii(j.classe) + ".desktop");
    }
    if (!arquivo) {
        const std::string base(tronco(fs::path(argumentos.front()).filename().string()));
        if (!base.empty()) arquivo = nome_de_arquivo(base + ".desktop");
    }
    if (!arquivo) return nucleo::erro(std::string(kSemNome));
    if (!arquivo->ends_with(".desktop")) *arquivo += ".desktop";
    if (f.nome.empty()) f.nome = std::string(tronco(*arquivo));
    std::string e = "[Desktop Entry]\nType=Application\n";
    e += "Name=" + valor_de_entrada(f.nome) + "\n";
    e += "Exec=";
    for (std::size_t i = 0; i < argumentos.size(); ++i) e += (i ? " " : "") + argumento_exec(argumentos[i]);
    e += "\n";
    if (!j.classe.empty()) e += "StartupWMClass=" + valor_de_entrada(j.classe) + "\n";
    if (nucleo::Status s = nucleo::criar_pastas(*pasta); !s) return s.falha();
    if (auto s = nucleo::gravar_arquivo_atomico(*pasta / *arquivo, e, 0644); !s) return s.falha();
    f.atalho = (*pasta / *arquivo).string();
    reler.exchange(true);
    return f;
}

}  // namespace trelvo::janelas
