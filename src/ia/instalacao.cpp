#include "ia/instalacao.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "ia/claude_local.hpp"
#include "nucleo/contexto_do_erro.hpp"
#include "nucleo/log.hpp"
#include "nucleo/sistema.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::ia {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSemPastaDoUsuario = "Pasta do usuário não encontrada.";

// Installing, removing and the start-up refresh touch the same files: one at a time.
std::mutex& trava_instalacao() {
    static std::mutex m;
    return m;
}

nucleo::Resultado<fs::path> ponto_de(const LocaisInstalacao& l) {
    auto p = pasta_ponto(l.lugares);
    if (!p) return nucleo::erro(std::string(kSemPastaDoUsuario));
    return *p;
}

// Where the settings are written: through a link to the file it names, so a
// settings file kept elsewhere (a dotfiles folder) stays where it is; with
// the file's own permissions.
struct DestinoSettings {
    fs::path caminho;
    unsigned modo = 0644;
};

DestinoSettings destino_settings(const fs::path& settings) {
    DestinoSettings d{settings};
    std::error_code ec;
    if (fs::is_symlink(settings, ec)) {
        auto alvo = fs::canonical(settings, ec);
        if (!ec) d.caminho = alvo;
    }
    struct stat st {};
    if (::stat(d.caminho.c_str(), &st) == 0) d.modo = st.st_mode & 07777;
    return d;
}

nucleo::Status gravar_settings(const fs::path& settings, const nucleo::Json& valor) {
    const auto d = destino_settings(settings);
    auto s = nucleo::gravar_arquivo_atomico(d.caminho, nucleo::json_bonito(valor), d.modo);
    if (!s) return nucleo::com_contexto("Não foi possível gravar o settings.json: ", s.falha());
    return s;
}

// The object without `chave`; the last member takes its place, the others
// keep theirs.
nucleo::Json remover_trocando_pelo_ultimo(const nucleo::Json& objeto, std::string_view chave) {
    auto alvo = objeto.find(chave);
    if (alvo == objeto.end()) return objeto;
    const auto ultimo = std::prev(objeto.end());
    nucleo::Json r = nucleo::Json::object();
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        if (it == alvo) {
            if (alvo != ultimo) r[ultimo.key()] = ultimo.value();
        } else if (it != ultimo) {
            r[it.key()] = it.value();
        }
    }
    return r;
}

void registrar_resultado(std::string_view prefixo, const nucleo::Status& s) {
    nucleo::registrar_log(s ? "info" : "aviso", "ia", descrever_resultado(prefixo, s));
}

bool existe(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

void apagar(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
    if (ec)
        nucleo::registrar_log("aviso", "ia", "não foi possível apagar " + p.filename().string() + ": " + ec.message());
}

nucleo::Status copiar_linha_travado(const LocaisInstalacao& l) {
    if (!l.executavel) return l.executavel.falha();
    const fs::path origem = l.executavel->parent_path() / kProgramaLinha;
    struct stat st {};
    if (::stat(origem.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return nucleo::erro(std::string(kNomeLinhaNosTextos) + " não está ao lado do app.");
    auto ponto = ponto_de(l);
    if (!ponto) return ponto.falha();
    const fs::path alvo = *ponto / kProgramaLinha;
    auto bytes = nucleo::ler_arquivo(origem);
    if (bytes) {
        if (auto atual = nucleo::ler_arquivo(alvo); atual && *atual == *bytes) return nucleo::Status::sucesso();
    } else {
        return bytes.falha();
    }
    // The folder holds the user's previous status-line command: theirs alone,
    // also when an older version made it open to others.
    if (auto s = nucleo::criar_pastas(*ponto); !s) return s;
    if (::chmod(ponto->c_str(), 0700) != 0)
        nucleo::registrar_log("aviso", "ia",
                              "a pasta " + ponto->filename().string() +
                                  " continua aberta a outros usuários: " + nucleo::texto_do_erro(errno));
    const fs::path novo = *ponto / (std::string(kProgramaLinha) + ".novo");
    if (auto s = nucleo::gravar_arquivo_atomico(novo, *bytes, 0755); !s) return s;
    if (::rename(novo.c_str(), alvo.c_str()) != 0)
        return nucleo::erro("Não foi possível atualizar " + std::string(kNomeLinhaNosTextos) + ": " +
                            nucleo::texto_do_erro(errno));
    return nucleo::Status::sucesso();
}

nucleo::Status ligar_travado(const LocaisInstalacao& l) {
    auto caminho = caminho_settings_claude(l.lugares);
    if (!caminho) return caminho.falha();
    auto settings = ler_settings_claude(*caminho);
    if (!settings) return settings.falha();
    if (auto s = copiar_linha_travado(l); !s) return s;
    auto ponto = ponto_de(l);
    if (!ponto) return ponto.falha();

    const fs::path antes = *ponto / "settings.json.antes";
    if (!existe(antes) && existe(*caminho)) {
        // A safety copy only: its failure doesn't stop the installation.
        auto bytes = nucleo::ler_arquivo(*caminho);
        nucleo::Status s = bytes ? nucleo::gravar_arquivo_atomico(antes, *bytes, 0600) : nucleo::Status(bytes.falha());
        if (!s) nucleo::registrar_log("aviso", "ia", "cópia do settings.json não feita: " + s.erro());
    }

    nucleo::Json& objeto = *settings;
    const bool nossa = linha_e_nossa(objeto);
    auto anterior = objeto.find("statusLine");
    std::optional<nucleo::Json> a_guardar;
    nucleo::Json instalada = nucleo::Json::object();
    if (anterior != objeto.end()) {
        if (!nossa) a_guardar = *anterior;
        if (anterior->is_object()) instalada = *anterior;
    }
    instalada["type"] = "command";
    instalada["command"] = std::string(kComandoLinha);
    objeto["statusLine"] = std::move(instalada);

    const fs::path arquivo_anterior = *ponto / "linha-anterior.json";
    // Without a line of the user's own, a record already there stays.
    if (a_guardar) {
        if (auto s = nucleo::gravar_arquivo_atomico(arquivo_anterior, nucleo::json_compacto(*a_guardar), 0600); !s)
            return s;
    }
    return gravar_settings(*caminho, objeto);
}

nucleo::Status desligar_travado(const LocaisInstalacao& l) {
    auto caminho = caminho_settings_claude(l.lugares);
    if (!caminho) return caminho.falha();
    auto settings = ler_settings_claude(*caminho);
    if (!settings) return settings.falha();
    auto ponto = ponto_de(l);
    if (!ponto) return ponto.falha();

    const fs::path arquivo_anterior = *ponto / "linha-anterior.json";
    std::optional<nucleo::Json> anterior;
    if (auto texto = nucleo::ler_arquivo(arquivo_anterior)) {
        if (auto v = nucleo::ler_json(*texto)) anterior = std::move(v.valor());
    }
    nucleo::Json objeto = std::move(settings.valor());
    if (linha_e_nossa(objeto)) {
        if (anterior) objeto["statusLine"] = std::move(*anterior);
        else objeto = remover_trocando_pelo_ultimo(objeto, "statusLine");
    }
    if (auto s = gravar_settings(*caminho, objeto); !s) return s;
    for (const char* nome : {"linha-anterior.json", "claude.json"})
        if (existe(*ponto / nome)) apagar(*ponto / nome);
    return nucleo::Status::sucesso();
}

}  // namespace

nucleo::Resultado<fs::path> caminho_settings_claude(const LugaresIa& l) {
    auto pasta = pasta_config_claude(l);
    if (!pasta) return nucleo::erro(std::string(kSemPastaDoUsuario));
    struct stat st {};
    if (::stat(pasta->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return nucleo::erro(std::string(nucleo::kClaudeAusente));
    return *pasta / "settings.json";
}

nucleo::Status copiar_linha(const LocaisInstalacao& l) {
    std::lock_guard lk(trava_instalacao());
    return copiar_linha_travado(l);
}

nucleo::Status ia_claude_ligar(const LocaisInstalacao& l) {
    nucleo::Status s;
    {
        std::lock_guard lk(trava_instalacao());
        s = ligar_travado(l);
    }
    registrar_resultado("ligar no Claude Code: ", s);
    return s;
}

nucleo::Status ia_claude_desligar(const LocaisInstalacao& l) {
    nucleo::Status s;
    {
        std::lock_guard lk(trava_instalacao());
        s = desligar_travado(l);
    }
    registrar_resultado("desligar do Claude Code: ", s);
    return s;
}

void atualizar_linha_instalada(const LocaisInstalacao& l) {
    std::lock_guard lk(trava_instalacao());
    auto caminho = caminho_settings_claude(l.lugares);
    if (!caminho) return;
    auto settings = ler_settings_claude(*caminho);
    if (!settings || !linha_e_nossa(*settings)) return;
    if (auto s = copiar_linha_travado(l); !s) nucleo::registrar_log("aviso", "ia", s.erro());
}

std::string descrever_resultado(std::string_view prefixo, const nucleo::Status& s) {
    std::string m(prefixo);
    if (s) return m + "Ok(())";
    m += "Err(\"";
    for (char c : s.erro()) {
        switch (c) {
            case '"':
                m += "\\\"";
                break;
            case '\\':
                m += "\\\\";
                break;
            case '\n':
                m += "\\n";
                break;
            case '\r':
                m += "\\r";
                break;
            case '\t':
                m += "\\t";
                break;
            default:
                m += c;
        }
    }
    return m + "\")";
}

}  // namespace trelvo::ia
