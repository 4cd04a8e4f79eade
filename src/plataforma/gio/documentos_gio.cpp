#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "nucleo/arquivo_limitado.hpp"
#include "plataforma/documentos_do_app.hpp"
#include "plataforma/gio/ferramentas_gio.hpp"
#include "plataforma/texto_unicode.hpp"

namespace trelvo::plataforma {

namespace {

std::string sem_sufixo_desktop(std::string_view id) {
    constexpr std::string_view kSufixo = ".desktop";
    if (id.size() > kSufixo.size() && id.ends_with(kSufixo)) id.remove_suffix(kSufixo.size());
    return std::string(id);
}

std::string nome_do_arquivo(std::string_view caminho) {
    const auto barra = caminho.find_last_of('/');
    return std::string(barra == std::string_view::npos ? caminho : caminho.substr(barra + 1));
}

// The program an application's command line runs, by its file name.
std::string programa_do_exec(const char* exec) {
    if (!exec || !*exec) return {};
    gint argc = 0;
    gchar** argv = nullptr;
    if (!g_shell_parse_argv(exec, &argc, &argv, nullptr)) return {};
    std::string r = argc > 0 ? nome_do_arquivo(argv[0]) : std::string();
    g_strfreev(argv);
    return r;
}

// Whether the entry that registered a document is this application: by its
// desktop id, or by the program it runs.
bool e_o_app(const std::string& nome, const char* exec, const std::string& app, const std::string& exe) {
    const std::string n = minusculas(nome);
    if (!app.empty() && n == minusculas(sem_sufixo_desktop(app))) return true;
    if (exe.empty()) return false;
    const std::string programa = nome_do_arquivo(exe);
    if (programa.empty()) return false;
    return n == minusculas(programa) || programa_do_exec(exec) == programa;
}

std::filesystem::path lista_padrao(const std::filesystem::path& arquivo) {
    return arquivo.empty() ? std::filesystem::path(g_get_user_data_dir()) / "recently-used.xbel" : arquivo;
}

struct Marcas {
    GBookmarkFile* b = g_bookmark_file_new();
    Marcas() = default;
    Marcas(const Marcas&) = delete;
    Marcas& operator=(const Marcas&) = delete;
    ~Marcas() { g_bookmark_file_free(b); }
};

// The list read with bounded work: none when there is no list yet; an error
// when it can't be read or parsed.
nucleo::Resultado<std::unique_ptr<Marcas>> carregar_marcas(const std::filesystem::path& arquivo) {
    struct stat st {};
    if (::stat(arquivo.c_str(), &st) != 0 && errno == ENOENT) return std::unique_ptr<Marcas>();  // nothing used yet
    auto bytes = nucleo::ler_arquivo_limitado(arquivo, kMaximoDaListaDeRecentes);
    if (!bytes) return nucleo::erro("lista de recentes ilegível ou grande demais");
    auto m = std::make_unique<Marcas>();
    GError* e = nullptr;
    if (!g_bookmark_file_load_from_data(m->b, bytes->data(), bytes->size(), &e)) {
        std::string texto = e && e->message ? e->message : "lista de recentes ilegível";
        g_clear_error(&e);
        return nucleo::erro(texto);
    }
    return m;
}

struct Candidato {
    DocumentoDoApp doc;
    gint64 modificado = 0;
    guint vezes = 0;
    gint64 usado = 0;
};

class ListasXbel final : public ListasDeDocumentos {
public:
    explicit ListasXbel(std::filesystem::path arquivo) : arquivo_(std::move(arquivo)) {}

    nucleo::Resultado<DocumentosDoApp> ler(std::string_view app_v, std::string_view exe_v) override {
        auto carregadas = carregar_marcas(lista_padrao(arquivo_));
        if (!carregadas) return carregadas.falha();
        if (!*carregadas) return DocumentosDoApp{};
        GBookmarkFile* marcas = (*carregadas)->b;
        const std::string app(app_v), exe(exe_v);
        std::vector<Candidato> candidatos;
        gsize n = 0;
        gchar** uris = g_bookmark_file_get_uris(marcas, &n);
        for (gsize i = 0; i < n; ++i) {
            if (auto c = candidato(marcas, uris[i], app, exe)) candidatos.push_back(std::move(*c));
        }
        g_strfreev(uris);

        DocumentosDoApp r;
        auto pegar = [&](auto antes) {
            std::stable_sort(candidatos.begin(), candidatos.end(), antes);
            std::vector<DocumentoDoApp> lista;
            for (const auto& c : candidatos) {
                if (lista.size() == kMaximoDeDocumentos) break;
                lista.push_back(c.doc);
            }
            return lista;
        };
        r.recentes = pegar([](const Candidato& a, const Candidato& b) { return a.modificado > b.modificado; });
        r.frequentes = pegar([](const Candidato& a, const Candidato& b) {
            return a.vezes != b.vezes ? a.vezes > b.vezes : a.usado > b.usado;
        });
        return r;
    }

    nucleo::Status abrir(const std::filesystem::path& caminho, std::string_view app) override {
        GFile* f = g_file_new_for_path(caminho.c_str());
        gchar* u = g_file_get_uri(f);
        const std::string uri = u ? u : "";
        g_free(u);
        g_object_unref(f);
        // The app that keeps the document, else the desktop's handler for it.
        std::optional<nucleo::Status> r;
        if (!app.empty()) r = abrir_uri_no_aplicativo(uri, std::string(app));
        if (!r) r = abrir_uri_no_aplicativo(uri, "");
        return r ? *r : nucleo::Status(nucleo::erro("o item não foi aberto"));
    }

private:
    static std::optional<Candidato> candidato(GBookmarkFile* b, const char* uri, const std::string& app,
                                              const std::string& exe) {
        if (!g_str_has_prefix(uri, "file://")) return std::nullopt;
        gsize na = 0;
        gchar** apps = g_bookmark_file_get_applications(b, uri, &na, nullptr);
        Candidato c;
        bool deste = false;
        for (gsize k = 0; apps && k < na; ++k) {
            gchar* exec = nullptr;
            guint vezes = 0;
            GDateTime* quando = nullptr;
            if (!g_bookmark_file_get_application_info(b, uri, apps[k], &exec, &vezes, &quando, nullptr)) continue;
            if (e_o_app(apps[k], exec, app, exe)) {
                deste = true;
                c.vezes += vezes;
                if (quando) c.usado = std::max(c.usado, g_date_time_to_unix(quando));
            }
            g_free(exec);
        }
        g_strfreev(apps);
        if (!deste) return std::nullopt;
        gchar* caminho = g_filename_from_uri(uri, nullptr, nullptr);
        if (!caminho) return std::nullopt;
        c.doc.caminho = caminho;
        g_free(caminho);
        struct stat st {};
        if (::lstat(c.doc.caminho.c_str(), &st) != 0) return std::nullopt;  // gone
        c.doc.pasta = S_ISDIR(st.st_mode);
        gchar* titulo = g_bookmark_file_get_title(b, uri, nullptr);
        if (titulo && *titulo) {
            c.doc.nome = titulo;
        } else {
            gchar* nome = g_filename_display_basename(c.doc.caminho.c_str());
            c.doc.nome = nome ? nome : "";
            g_free(nome);
        }
        g_free(titulo);
        if (c.doc.nome.empty()) return std::nullopt;
        if (GDateTime* m = g_bookmark_file_get_modified_date_time(b, uri, nullptr))
            c.modificado = g_date_time_to_unix(m);
        return c;
    }

    std::filesystem::path arquivo_;
};

}  // namespace

std::unique_ptr<ListasDeDocumentos> criar_listas_de_documentos(std::filesystem::path arquivo) {
    return std::make_unique<ListasXbel>(std::move(arquivo));
}

nucleo::Resultado<std::vector<ArquivoRecente>> ler_arquivos_recentes(std::size_t maximo,
                                                                     const std::filesystem::path& arquivo) {
    auto carregadas = carregar_marcas(lista_padrao(arquivo));
    if (!carregadas) return carregadas.falha();
    std::vector<ArquivoRecente> r;
    if (!*carregadas) return r;
    GBookmarkFile* marcas = (*carregadas)->b;
    struct Marca {
        std::string uri;
        std::int64_t quando = 0;
    };
    std::vector<Marca> todas;
    gsize n = 0;
    gchar** uris = g_bookmark_file_get_uris(marcas, &n);
    for (gsize i = 0; i < n; ++i) {
        if (!g_str_has_prefix(uris[i], "file://")) continue;
        Marca m{uris[i], 0};
        if (GDateTime* d = g_bookmark_file_get_modified_date_time(marcas, uris[i], nullptr))
            m.quando = g_date_time_to_unix(d) * 1000 + g_date_time_get_microsecond(d) / 1000;
        todas.push_back(std::move(m));
    }
    g_strfreev(uris);
    std::stable_sort(todas.begin(), todas.end(), [](const Marca& a, const Marca& b) { return a.quando > b.quando; });
    // Newest first, so only as many files as asked for are looked at on disk.
    for (const auto& m : todas) {
        if (r.size() == maximo) break;
        gchar* caminho = g_filename_from_uri(m.uri.c_str(), nullptr, nullptr);
        if (!caminho) continue;
        ArquivoRecente a;
        a.caminho = caminho;
        g_free(caminho);
        struct stat st {};
        if (::stat(a.caminho.c_str(), &st) != 0) continue;  // gone
        gchar* nome = g_filename_display_basename(a.caminho.c_str());
        a.nome = nome ? nome : "";
        g_free(nome);
        if (a.nome.empty()) continue;
        a.quando = m.quando;
        r.push_back(std::move(a));
    }
    return r;
}

}  // namespace trelvo::plataforma
