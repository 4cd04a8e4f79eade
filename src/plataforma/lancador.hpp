#pragma once
// Starting an application for the bar: an installed application by its
// identity, a launcher file, or a program by its path. Never through a
// shell: a program gets an argument vector of its path alone. Portable: the
// GIO implementation lives in plataforma/gio/lancador_gio.*.
#include <string>

#include "plataforma/janelas_atalho.hpp"

namespace trelvo::plataforma {

struct AlvoDeLancamento {
    enum class Tipo {
        aplicativo,  // an installed application's identity (desktop id)
        atalho,      // a launcher file by its absolute path
        programa,    // an executable by its absolute path
    } tipo = Tipo::programa;
    std::string valor;
    friend bool operator==(const AlvoDeLancamento&, const AlvoDeLancamento&) = default;
};

// The launch values above 32 mean success, as the bar's page expects.
inline constexpr std::int64_t kLancado = 33;
inline constexpr std::int64_t kLancamentoFalhou = 31;
// Not launched: the launcher file is sound but the program it runs is not
// installed (the value a launch of a missing file answers).
inline constexpr std::int64_t kProgramaAusente = 2;

class Lancador {
public:
    virtual ~Lancador() = default;
    // Not launched (lancou false) when the target does not exist, with
    // kProgramaAusente when a launcher names a program that is not installed;
    // launched with kLancamentoFalhou when it exists but could not be started.
    virtual Lancamento lancar(const AlvoDeLancamento& alvo) = 0;
};

}  // namespace trelvo::plataforma
