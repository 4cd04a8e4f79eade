#pragma once
// Starting an application for the bar: an installed application by its
// identity, a launcher file, or a program by its path. Never through a
// shell: a program gets an argument vector of its path alone. Portable: the
// GIO implementation lives in plataforma/gio/lancador_gio.*.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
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

// How long after its start a program's failing end still means it did not
// start: a later end, or any end with status 0, is the program's own business.
inline constexpr std::chrono::seconds kPrazoDoFimPrecoce{5};

// A launched program that ended with a failure within kPrazoDoFimPrecoce.
struct FimPrecoce {
    AlvoDeLancamento alvo;
    std::string como;  // "código 1", "sinal 11"
};

class Lancador {
public:
    using OuvinteDeFim = std::function<void(const FimPrecoce&)>;
    virtual ~Lancador() = default;
    // Not launched (lancou false) when the target does not exist, with
    // kProgramaAusente when a launcher names a program that is not installed;
    // launched with kLancamentoFalhou when it exists but could not be started.
    virtual Lancamento lancar(const AlvoDeLancamento& alvo) = 0;

    // Told of every launched program that ends with a failure right after
    // its start (on the loop of the program's main thread); one listener,
    // none to stop.
    void ao_fim_precoce(OuvinteDeFim ouvinte) {
        std::lock_guard lk(ouvinte_->m);
        ouvinte_->f = std::move(ouvinte);
    }

protected:
    struct Ouvinte {
        std::mutex m;
        OuvinteDeFim f;
        void avisar(const FimPrecoce& fim) {
            OuvinteDeFim copia;
            {
                std::lock_guard lk(m);
                copia = f;
            }
            if (copia) copia(fim);
        }
    };
    // Shared with the watches of programs still running.
    std::shared_ptr<Ouvinte> ouvinte_ = std::make_shared<Ouvinte>();
};

}  // namespace trelvo::plataforma
