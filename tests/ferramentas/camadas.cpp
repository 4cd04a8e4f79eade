#include "ferramentas/camadas.hpp"

#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>

namespace teste {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBibliotecasDeJanela[] = {
    "X11/",          "gtk/",     "gdk/",       "gdk-pixbuf/", "gdkx.h",           "glib.h",          "glib/",
    "glib-object.h", "gobject/", "gio/",       "webkit2/",    "libsoup/",         "JavaScriptCore/", "jsc/",
    "cairo",         "pango",    "libsecret/", "wayland-",    "gtk-layer-shell/",
};

std::optional<int> nivel_de(std::string_view pasta) {
    for (const auto& c : kCamadas)
        if (c.pasta == pasta) return c.nivel;
    return std::nullopt;
}

// The layer folder a file belongs to: "src/<first>" or the top folder.
std::string pasta_do_arquivo(const fs::path& relativo) {
    auto it = relativo.begin();
    std::string primeira = it->string();
    if (primeira != "src") return primeira;
    ++it;
    return "src/" + it->string();
}

// The layer folder an include names, or empty for a header beside the file.
std::string pasta_do_include(std::string_view incluido, const std::string& propria) {
    const auto barra = incluido.find('/');
    if (barra == std::string_view::npos) return propria;
    const std::string primeira(incluido.substr(0, barra));
    if (primeira == "linha" || primeira == "guardiao") return primeira;
    return "src/" + primeira;
}

bool pode_usar_janelas(const fs::path& relativo) {
    std::vector<std::string> partes;
    for (const auto& p : relativo) partes.push_back(p.string());
    if (partes.size() >= 3 && partes[0] == "src" && partes[1] == "casca") return true;
    // src/plataforma/<implementation>/..., not the interfaces nor the fakes.
    return partes.size() >= 4 && partes[0] == "src" && partes[1] == "plataforma" && partes[2] != "falsos";
}

bool e_fonte(const fs::path& p) {
    const auto e = p.extension();
    return e == ".hpp" || e == ".cpp" || e == ".h" || e == ".inl";
}

}  // namespace

std::vector<Violacao> verificar_camadas(const fs::path& raiz) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Violacao> r;
    std::vector<fs::path> arquivos;
    for (const char* topo : {"src", "linha", "guardiao"}) {
        if (!fs::exists(raiz / topo)) continue;
        for (const auto& e : fs::recursive_directory_iterator(raiz / topo))
            if (e.is_regular_file() && e_fonte(e.path())) arquivos.push_back(e.path());
    }
    std::sort(arquivos.begin(), arquivos.end());
    for (const auto& arquivo : arquivos) {
        const fs::path relativo = fs::relative(arquivo, raiz);
        const std::string propria = pasta_do_arquivo(relativo);
        const auto nivel = nivel_de(propria);
        if (!nivel) {
            r.push_back(
                {relativo.string(), 0, "a pasta " + propria + " não tem camada (tests/ferramentas/camadas.hpp)"});
            continue;
        }
        std::ifstream in(arquivo);
        std::string texto;
        for (int n = 1; std::getline(in, texto); ++n) {
            std::smatch m;
            if (!std::regex_search(texto, m, kInclude)) continue;
            const std::string incluido = m[2];
            if (m[1] == "<") {
                for (auto b : kBibliotecasDeJanela)
                    if (incluido.starts_with(b) && !pode_usar_janelas(relativo))
                        r.push_back({relativo.string(), n,
                                     "<" + incluido + "> fora da casca e das implementações da plataforma"});
                continue;
            }
            const std::string alvo = pasta_do_include(incluido, propria);
            if (alvo == propria) continue;
            const auto nivel_alvo = nivel_de(alvo);
            if (!nivel_alvo) r.push_back({relativo.string(), n, "\"" + incluido + "\" é de uma pasta sem camada"});
            else if (*nivel_alvo >= *nivel)
                r.push_back({relativo.string(), n,
                             "\"" + incluido + "\": " + propria + " (camada " + std::to_string(*nivel) + ") não usa " +
                                 alvo + " (camada " + std::to_string(*nivel_alvo) + ")"});
        }
    }
    return r;
}

std::string descrever(const std::vector<Violacao>& v) {
    std::string s;
    for (const auto& x : v) s += x.arquivo + ":" + std::to_string(x.linha) + ": " + x.motivo + "\n";
    return s;
}

}  // namespace teste
