#include "aplicacao/idioma.hpp"

#include "nucleo/texto.hpp"
#include "plataforma/idioma.hpp"

namespace trelvo::aplicacao {

std::optional<bool> hora24_do_padrao(std::string_view padrao) {
    padrao = padrao.substr(0, padrao.find(';'));
    bool fora_de_aspas = true;
    for (char c : padrao) {
        if (c == '\'') {
            fora_de_aspas = !fora_de_aspas;
            continue;
        }
        if (!fora_de_aspas) continue;
        if (c == 'H') return true;
        if (c == 'h') return false;
    }
    return std::nullopt;
}

bool idioma_e_portugues(std::string_view tag) { return nucleo::comeca_com_sem_caixa_ascii(tag, "pt"); }

IdiomaWindows ler_idioma_windows(plataforma::FonteIdioma& fonte) {
    IdiomaWindows r;
    r.interface = fonte.idioma_interface().value_or("");
    r.formato = fonte.nome_locale().value_or("");
    if (auto p = fonte.padrao_hora_curta()) r.hora24 = hora24_do_padrao(*p);
    if (auto s = fonte.segundos_no_relogio()) r.segundos = *s != 0;
    return r;
}

IdiomaWindows ler_idioma_windows() {
    auto fonte = plataforma::fonte_idioma();
    return ler_idioma_windows(*fonte);
}

void to_json(nucleo::Json& j, const IdiomaWindows& i) { nucleo::escrever_registro(j, i); }

bool usar_portugues(nucleo::IdiomaConfig idioma, plataforma::FonteIdioma& fonte) {
    switch (idioma) {
        case nucleo::IdiomaConfig::PtBr:
            return true;
        case nucleo::IdiomaConfig::En:
            return false;
        case nucleo::IdiomaConfig::Sistema:
            break;
    }
    return idioma_e_portugues(ler_idioma_windows(fonte).interface);
}

bool usar_portugues(nucleo::IdiomaConfig idioma) {
    if (idioma != nucleo::IdiomaConfig::Sistema) return idioma == nucleo::IdiomaConfig::PtBr;
    auto fonte = plataforma::fonte_idioma();
    return usar_portugues(idioma, *fonte);
}

}  // namespace trelvo::aplicacao
