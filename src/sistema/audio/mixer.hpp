#pragma once
// The per-application mixer: one line per process playing on the default
// output, with its program's name and icon, and the level and mute of all
// of that process's streams at once.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/resultado.hpp"
#include "nucleo/trava.hpp"
#include "plataforma/som.hpp"

namespace trelvo::sistema {

struct SessaoDeSom {
    std::uint32_t pid = 0;             // 0 for the system sounds
    std::string nome;                  // empty for the system sounds
    std::optional<std::string> icone;  // PNG data URL
    std::uint8_t nivel = 100;
    bool mudo = false;
};

// A session of the default output during one call: its process (0 for the
// system sounds) and the stream behind it.
struct ParDeSessao {
    std::uint32_t pid = 0;
    plataforma::SessaoLida sessao;
};

struct FontesDoMixer {
    // The full path of a process's program; empty when it cannot be read.
    std::function<std::string(std::uint32_t)> caminho_do_processo;
    // A program's icon as a PNG data URL; none when it has none. Unset: the
    // mixer shows no icons.
    std::function<std::optional<std::string>(const std::string&)> icone_do_arquivo;
};

// The first character in its full Unicode upper-case form, the rest as is.
std::string capitalizar_primeira_letra(std::string_view texto);
// The display name of a program: its file name without ".exe" or ".EXE",
// first letter upper-cased.
std::string nome_do_executavel(std::string_view caminho);

// The sessions of the default output, in the server's order; several
// sessions of one process each give a pair.
nucleo::Resultado<std::vector<ParDeSessao>> listar_sessoes_de_audio(plataforma::ConexaoDeSom& c);

class MixerDeSom {
public:
    explicit MixerDeSom(FontesDoMixer fontes);

    // One entry per process, the first session speaking for it, sorted by
    // the lower-cased name (the system sounds first).
    nucleo::Resultado<std::vector<SessaoDeSom>> ler_mixer(plataforma::ConexaoDeSom& c);
    // Sets every session of the process; a session that ended meanwhile is
    // passed over. No automatic unmute: a muted application stays muted.
    nucleo::Resultado<std::vector<SessaoDeSom>> definir_volume_do_app(plataforma::ConexaoDeSom& c, std::uint32_t pid,
                                                                      std::optional<std::uint8_t> nivel,
                                                                      std::optional<bool> mudo);

    std::size_t icones_guardados();

private:
    std::optional<std::string> icone(const std::string& caminho);

    FontesDoMixer fontes_;
    // Program path to its icon (or to none), kept for the life of the
    // process. Held only to look up and to store: an icon is made outside it.
    nucleo::TravaEnvenenavel<std::map<std::string, std::optional<std::string>>> icones_;
};

// The page's record of a session; a list of them is an array (nucleo::Json(lista)).
constexpr auto campos_de(std::type_identity<SessaoDeSom>) {
    return nucleo::registro<SessaoDeSom>(
        "SessaoDeSom", nucleo::campo("pid", &SessaoDeSom::pid), nucleo::campo("nome", &SessaoDeSom::nome),
        nucleo::campo("icone", &SessaoDeSom::icone), nucleo::campo("nivel", &SessaoDeSom::nivel),
        nucleo::campo("mudo", &SessaoDeSom::mudo));
}
void to_json(nucleo::Json& j, const SessaoDeSom& s);

}  // namespace trelvo::sistema
