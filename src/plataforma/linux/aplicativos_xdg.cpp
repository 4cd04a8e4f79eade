#include "plataforma/linux/aplicativos_xdg.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "nucleo/texto.hpp"
#include "nucleo/utf8.hpp"
#include "plataforma/linux/arquivo_de_icone.hpp"
#include "plataforma/linux/entradas_desktop.hpp"

namespace trelvo::plataforma {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtensaoDeAtalho = "desktop";

// Application ids are dotted names of letters, digits, "_" and "-".
bool id_aceitavel(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-'))
            return false;
    return true;
}

// A name a menu can hold: the entry's file may carry any length and any bytes.
std::string nome_de_menu(const std::string& lido) {
    constexpr std::size_t kMaiorNome = 200;
    std::string nome = nucleo::utf8_com_substituicao(lido, true);
    if (nome.size() <= kMaiorNome) return nome;
    std::size_t fim = kMaiorNome;
    while (fim > 0 && (static_cast<unsigned char>(nome[fim]) & 0xC0) == 0x80) --fim;
    return nome.substr(0, fim) + "…";
}

class CatalogoXdg final : public CatalogoDeAplicativos {
public:
    explicit CatalogoXdg(OpcoesCatalogoXdg op)
        : idiomas_(op.idiomas),
          desktops_(std::move(op.desktops)),
          indice_(std::move(op.pastas), op.idiomas),
          tema_(std::move(op.bases_de_icones), std::move(op.reserva_de_icones), std::move(op.tema_de_icones)) {}

    std::string app_da_janela(const LeituraJanela& j) override {
        lido();
        if (id_aceitavel(j.id_aplicativo)) return j.id_aplicativo + ".desktop";
        return indice_.id_da_classe(j.classe, j.instancia);
    }

    std::optional<Aplicativo> aplicativo(std::string_view id) override {
        lido();
        const EntradaDesktop* e = indice_.por_id(id);
        if (!e) return std::nullopt;
        Aplicativo a;
        a.id = e->id;
        a.nome = e->nome;
        a.executavel = indice_.programa_de(*e);
        a.arquivo = e->arquivo;
        a.classe = e->startup_wm_class;
        return a;
    }

    std::vector<Aplicativo> instalados() override {
        lido();
        std::vector<Aplicativo> r;
        for (const auto& e : indice_.entradas()) {
            if (r.size() >= kMaximoDeInstalados) break;
            if (e.tipo != "Application" || e.sem_exibicao || e.nome.empty() || !exibida_em(e, desktops_)) continue;
            std::string programa = indice_.programa_de(e);
            if (programa.empty()) continue;
            Aplicativo a;
            a.id = e.id;
            a.nome = nome_de_menu(e.nome);
            a.executavel = std::move(programa);
            a.arquivo = e.arquivo;
            a.classe = e.startup_wm_class;
            r.push_back(std::move(a));
        }
        // By name as a reader sorts it: ASCII letters without case, then the id.
        const auto chave = [](const Aplicativo& a) { return std::pair(nucleo::minusculas_ascii(a.nome), a.id); };
        std::ranges::sort(r, [&](const Aplicativo& x, const Aplicativo& y) { return chave(x) < chave(y); });
        return r;
    }

    std::optional<AtalhoLido> ler_atalho(const fs::path& arquivo) override {
        const auto e = ler_arquivo_desktop(arquivo, idiomas_);
        if (!e) return std::nullopt;
        lido();
        AtalhoLido a;
        a.nome = e->nome;
        a.alvo = indice_.programa_de(*e);
        // The entry's own file name is the identity it stands for.
        a.app = arquivo.filename().string();
        a.classe = e->startup_wm_class;
        return a;
    }

    std::string_view extensao_de_atalho() const override { return kExtensaoDeAtalho; }

    std::optional<Bitmap> icone_do_app(std::string_view id, int lado) override {
        lido();
        const EntradaDesktop* e = indice_.por_id(id);
        return e ? icone_nomeado(e->icone, lado) : std::nullopt;
    }

    std::optional<Bitmap> icone_do_arquivo(std::string_view caminho, int lado) override {
        const fs::path p(caminho);
        std::error_code ec;
        if (!fs::is_regular_file(p, ec)) return std::nullopt;
        lido();
        if (p.extension() == ".desktop") {
            // A launcher: its icon, else its program's.
            if (const auto e = ler_arquivo_desktop(p, idiomas_)) {
                if (!e->icone.empty())
                    if (auto i = icone_nomeado(e->icone, lado)) return i;
                if (const std::string programa = indice_.programa_de(*e); !programa.empty())
                    return icone_do_programa(programa, lado);
            }
            return icone_nomeado("application-x-executable", lado);
        }
        const auto real = fs::canonical(p, ec);
        if (!ec && ::access(p.c_str(), X_OK) == 0) return icone_do_programa(real.string(), lado);
        return icone_nomeado("text-x-generic", lado);
    }

    void renovar() override {
        indice_.renovar();
        lido_ = true;
    }

private:
    // The icon of the entry that runs this program, else a generic one.
    std::optional<Bitmap> icone_do_programa(const std::string& caminho_real, int lado) {
        const std::string id = indice_.id_do_programa(caminho_real);
        if (!id.empty())
            if (auto i = icone_do_app(id, lado)) return i;
        return icone_nomeado("application-x-executable", lado);
    }

    // The folders are read at the first use, on the thread that uses them.
    void lido() {
        if (!lido_) renovar();
    }

    // The first of the icon's files that decodes.
    std::optional<Bitmap> icone_nomeado(const std::string& nome, int lado) {
        std::optional<Bitmap> b;
        tema_.procurar(nome, lado, [&](const fs::path& f) {
            b = ler_arquivo_de_icone(f, lado);
            return b.has_value();
        });
        return b;
    }

    std::vector<std::string> idiomas_;
    std::vector<std::string> desktops_;
    bool lido_ = false;
    IndiceDeAplicativos indice_;
    TemaDeIcones tema_;
};

}  // namespace

OpcoesCatalogoXdg opcoes_do_ambiente(std::string tema_de_icones) {
    const auto var = [](const char* n) -> std::string {
        const char* v = std::getenv(n);
        return v && *v ? v : "";
    };
    const std::string casa = var("HOME");
    std::string dados = var("XDG_DATA_HOME");
    if (dados.empty() && !casa.empty()) dados = casa + "/.local/share";
    std::vector<fs::path> raizes;  // data folders, the user's first
    if (!dados.empty()) raizes.emplace_back(dados);
    std::string dirs = var("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    std::size_t i = 0;
    while (i <= dirs.size()) {
        auto fim = dirs.find(':', i);
        if (fim == std::string::npos) fim = dirs.size();
        if (fim > i) raizes.emplace_back(dirs.substr(i, fim - i));
        i = fim + 1;
    }
    OpcoesCatalogoXdg op;
    if (!casa.empty()) op.bases_de_icones.push_back(fs::path(casa) / ".icons");
    for (const auto& r : raizes) {
        op.pastas.push_back(r / "applications");
        op.bases_de_icones.push_back(r / "icons");
    }
    op.idiomas = idiomas_do_ambiente();
    op.desktops = desktops_do_ambiente();
    op.reserva_de_icones = {fs::path("/usr/share/pixmaps")};
    op.tema_de_icones = tema_de_icones.empty() ? "hicolor" : std::move(tema_de_icones);
    return op;
}

std::unique_ptr<CatalogoDeAplicativos> criar_catalogo_xdg(OpcoesCatalogoXdg opcoes) {
    return std::make_unique<CatalogoXdg>(std::move(opcoes));
}

}  // namespace trelvo::plataforma
