#pragma once
// Icon lookup in a freedesktop.org icon theme: the theme, its parents and
// hicolor, then the pixmaps folder; PNG, SVG and XPM files.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvo::plataforma {

class TemaDeIcones {
public:
    // bases: the folders holding themes, in order ($HOME/.icons,
    // $XDG_DATA_HOME/icons, each $XDG_DATA_DIRS/icons); reserva: folders of
    // unthemed icons (/usr/share/pixmaps).
    TemaDeIcones(std::vector<std::filesystem::path> bases, std::vector<std::filesystem::path> reserva,
                 std::string tema);

    // The icon's file in the size closest to lado; an absolute path to an
    // icon file is taken as it is. None when there is none.
    std::optional<std::filesystem::path> procurar(std::string_view nome, int lado);

    // Offers the icon's files best first (in a theme: folders of the asked
    // size, then scalable ones, then the others by closeness; in each,
    // .png, .svg, .xpm) until aceitar takes one, which is answered. A file
    // that can't be decoded thus gives way to the next.
    using Aceitar = std::function<bool(const std::filesystem::path&)>;
    std::optional<std::filesystem::path> procurar(std::string_view nome, int lado, const Aceitar& aceitar);

private:
    struct Pasta {
        std::string caminho;
        int tamanho = 0, minimo = 0, maximo = 0, limiar = 2, escala = 1;
        enum class Tipo { fixo, escalavel, limiar } tipo = Tipo::limiar;
    };
    struct Tema {
        std::vector<Pasta> pastas;
        std::vector<std::string> pais;
    };

    const Tema* tema(const std::string& nome);
    std::optional<std::filesystem::path> procurar_no_tema(const std::string& tema, std::string_view nome, int lado,
                                                          int profundidade, std::vector<std::string>& vistos,
                                                          const Aceitar& aceitar);
    std::optional<std::filesystem::path> procurar_icone(const Tema& t, const std::string& tema, std::string_view nome,
                                                        int lado, const Aceitar& aceitar);

    std::vector<std::filesystem::path> bases_, reserva_;
    std::string tema_;
    std::map<std::string, std::optional<Tema>> temas_;
};

}  // namespace trelvo::plataforma
