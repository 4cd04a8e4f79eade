#include "ia/instalacao.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "ia/claude_local.hpp"
#include "nucleo/log.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSemPastaDoUsuario = "Pasta do usuário não encontrada.";

// Installing, removing and the start-up refresh touch the same files: one at a time.
std::mutex& trava_instalacao() {
    static std::mutex m;
    return m;
}

Resultado<fs::path> ponto_de(const LocaisInstalacao& l) {
    auto p = pasta_ponto(l.lugares);
    if (!p) return erro(std::string(kSemPastaDoUsuario));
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

Status gravar_settings(const fs::path& settings, const Json& valor) {
    const auto d = destino_settings(settings);
    auto s = gravar_arquivo_atomico(d.caminho, json_bonito(valor), d.modo);
    if (!s) return erro("Não foi possível gravar o settings.json: " + s.erro());
    return s;
}

// The object without `chave`; the last member takes its place, the others
// keep theirs.
Json remover_trocando_pelo_ultimo(const Json& objeto, std::string_view chave) {
    auto alvo = objeto.find(chave);
    if (alvo == objeto.end()) return objeto;
    const auto ultimo = std::prev(objeto.end());
    Json r = Json::object();
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        if (it == alvo) {
            if (alvo != ultimo) r[ultimo.key()] = ultimo.value();
        } else if (it != ultimo) {
            r[it.key()] = it.value();
        }
    }
    return r;
}

void registrar_resultado(std::string_view prefixo, const Status& s) {
    registrar_log(s ? "info" : "aviso", "ia", descrever_resultado(prefixo, s));
}

bool existe(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

void apagar(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
    if (ec) registrar_log("aviso", "ia", "não foi possível apagar " + p.filename().string() + ": " + ec.message());
}

Status copiar_linha_travado(const LocaisInstalacao& l) {
    if (!l.executavel) return erro(l.executavel.erro());
    const fs::path origem = l.executavel->parent_path() / kProgramaLinha;
    struct stat st {};
    if (::stat(origem.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return erro(std::string(kNomeLinhaNosTextos) + " não está ao lado do app.");
    auto ponto = ponto_de(l);
    if (!ponto) return erro(ponto.erro());
    const fs::path alvo = *ponto / kProgramaLinha;
    auto bytes = ler_arquivo(origem);
    if (bytes) {
        if (auto atual = ler_arquivo(alvo); atual && *atual == *bytes) return Status::sucesso();
    } else {
        return erro(bytes.erro());
    }
    std::error_code ec;
    fs::create_directories(*ponto, ec);
    if (ec) return erro(ec.message());
    const fs::path novo = *ponto / (std::string(kProgramaLinha) + ".novo");
    if (auto s = gravar_arquivo_atomico(novo, *bytes, 0755); !s) return s;
    if (::rename(novo.c_str(), alvo.c_str()) != 0)
        return erro("Não foi possível atualizar " + std::string(kNomeLinhaNosTextos) + ": " + texto_do_erro(errno));
    return Status::sucesso();
}

Status ligar_travado(const LocaisInstalacao& l) {
    auto caminho = caminho_settings_claude(l.lugares);
    if (!caminho) return erro(caminho.erro());
    auto settings = ler_settings_claude(*caminho);
    if (!settings) return erro(settings.erro());
    if (auto s = copiar_linha_travado(l); !s) return s;
    auto ponto = ponto_de(l);
    if (!ponto) return erro(ponto.erro());

    const fs::path antes = *ponto / "settings.json.antes";
    if (!existe(antes) && existe(*caminho)) {
        // A safety copy only: its failure doesn't stop the installation.
        auto bytes = ler_arquivo(*caminho);
        Status s = bytes ? gravar_arquivo_atomico(antes, *bytes, 0600) : Status(erro(bytes.erro()));
        if (!s) registrar_log("aviso", "ia", "cópia do settings.json não feita: " + s.erro());
    }

    Json& objeto = *settings;
    const bool nossa = linha_e_nossa(objeto);
    auto anterior = objeto.find("statusLine");
    std::optional<Json> a_guardar;
    Json instalada = Json::object();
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
        if (auto s = gravar_arquivo_atomico(arquivo_anterior, json_compacto(*a_guardar), 0600); !s) return s;
    }
    return gravar_settings(*caminho, objeto);
}

Status desligar_travado(const LocaisInstalacao& l) {
    auto caminho = caminho_settings_claude(l.lugares);
    if (!caminho) return erro(caminho.erro());
    auto settings = ler_settings_claude(*caminho);
    if (!settings) return erro(settings.erro());
    auto ponto = ponto_de(l);
    if (!ponto) return erro(ponto.erro());

    const fs::path arquivo_anterior = *ponto / "linha-anterior.json";
    std::optional<Json> anterior;
    if (auto texto = ler_arquivo(arquivo_anterior)) {
        if (auto v = ler_json(*texto)) anterior = std::move(v.valor());
    }
    Json objeto = std::move(settings.valor());
    if (linha_e_nossa(objeto)) {
        if (anterior) objeto["statusLine"] = std::move(*anterior);
        else objeto = remover_trocando_pelo_ultimo(objeto, "statusLine");
    }
    if (auto s = gravar_settings(*caminho, objeto); !s) return s;
    for (const char* nome : {"linha-anterior.json", "claude.json"})
        if (existe(*ponto / nome)) apagar(*ponto / nome);
    return Status::sucesso();
}

}  // namespace

Resultado<fs::path> caminho_settings_claude(const LugaresIa& l) {
    auto pasta = pasta_config_claude(l);
    if (!pasta) return erro(std::string(kSemPastaDoUsuario));
    struct stat st {};
    if (::stat(pasta->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return erro("O Claude Code não foi encontrado neste PC.");
    return *pasta / "settings.json";
}

Status copiar_linha(const LocaisInstalacao& l) {
    std::lock_guard lk(trava_instalacao());
    return copiar_linha_travado(l);
}

Status ia_claude_ligar(const LocaisInstalacao& l) {
    Status s;
    {
        std::lock_guard lk(trava_instalacao());
        s = ligar_travado(l);
    }
    registrar_resultado("ligar no Claude Code: ", s);
    return s;
}

Status ia_claude_desligar(const LocaisInstalacao& l) {
    Status s;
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
    if (auto s = copiar_linha_travado(l); !s) registrar_log("aviso", "ia", s.erro());
}

std::string descrever_resultado(std::string_view prefixo, const Status& s) {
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

}  // namespace trelvo
