#pragma once
// Icon lookup in a freedesktop.org icon theme: the theme, its parents and
// hicolor, then the pixmaps folder. Only PNG files count (nothing here
// draws SVG or XPM).
#include <filesystem>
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

    // The icon's file in the size closest to lado; an absolute path to a PNG
    // file is taken as it is. None when there is none.
    std::optional<std::filesystem::path> procurar(std::string_view nome, int lado);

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
                                                          int profundidade);
    std::optional<std::filesystem::path> procurar_icone(const Tema& t, const std::string& tema, std::string_view nome,
                                                        int lado);

    std::vector<std::filesystem::path> bases_, reserva_;
    std::string tema_;
    std::map<std::string, std::optional<Tema>> temas_;
};

}  // namespace trelvo::plataforma
