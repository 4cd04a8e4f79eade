#pragma once
// Application icons as self-contained image URLs: "data:image/png;base64,"
// and an 8-bit RGBA PNG with straight alpha. Every icon of the window list
// goes through the watcher's CacheDeIcones, so each is made once per key.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "janelas/estado_barra.hpp"
#include "plataforma/aplicativos.hpp"
#include "plataforma/janelas.hpp"

namespace trelvo::janelas {

// The side the icons are asked in, and the largest they are sent.
inline constexpr int kLadoDoIcone = 64;

// The key of an application identity in the icon cache (also a pin's
// launch text for an application).
inline constexpr std::string_view kPastaDeApps = "shell:AppsFolder\\";

// The bitmap as a PNG URL. Without any non-zero alpha the bitmap carries no
// alpha and becomes opaque; premultiplied colours are divided back by their
// alpha (rounded). None for an empty bitmap or a failed encoding.
Icone bitmap_para_png(const plataforma::Bitmap& b, bool premultiplicado);

// At most lado pixels on its longer side, the aspect kept; straight alpha
// out. A bitmap already small enough comes back unchanged.
plataforma::Bitmap reduzir_bitmap(const plataforma::Bitmap& b, int lado);

// Key to icon, owned by one thread; an absence is kept like an icon, and no
// entry is ever replaced or dropped.
class CacheDeIcones {
public:
    // The stored icon; on a miss the producer runs once and its result is kept.
    const Icone& obter(const std::string& chave, const std::function<Icone()>& produtor);
    bool contem(const std::string& chave) const { return icones_.count(chave) != 0; }
    std::size_t tamanho() const { return icones_.size(); }

private:
    std::map<std::string, Icone> icones_;
};

// The producers: the system's pixels, reduced to kLadoDoIcone and encoded.
Icone icone_do_app(plataforma::CatalogoDeAplicativos& catalogo, std::string_view id);
Icone icone_do_arquivo(plataforma::CatalogoDeAplicativos& catalogo, std::string_view caminho);
Icone icone_da_janela(plataforma::LeitorDeJanelas& leitor, nucleo::IdJanela janela);

}  // namespace trelvo::janelas
