#pragma once
// What a page reported of a widget's options it holds and has not saved yet (a note being typed,
// waiting for its delayed save). The back end keeps the last report of each window; a window
// whose page went (closed, loaded again, the program ending) without saving it has it written for
// it: a page that could not confirm its last save loses nothing it had reported.
//
// Order: every report and every save of a member takes the next revision, in the order they
// reach the writer. A save of a member drops every report of it made before; a report written
// for its window drops the older reports of its members. So an older report never overwrites
// what was saved or reported after it, from whichever window.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::aplicacao {

// A report's JSON text at most; a whole set of notes at their limits fits.
inline constexpr std::size_t kMaiorRascunho = 2u << 20;
// Widgets with a report kept per window.
inline constexpr std::size_t kRascunhosPorJanela = 8;

// The revision of each reported member.
using RevisoesDoRascunho = std::map<std::string, std::uint64_t>;

struct RascunhoDeWidget {
    std::string widget;
    nucleo::Json mudancas;  // the members, in the order the page first reported them
    RevisoesDoRascunho revisoes;
};

class RascunhosDeOpcoes {
public:
    // Keeps `mudancas` as the window's report for the widget, laid over its last one (an empty
    // object keeps nothing new). Refused when too large or one widget too many.
    nucleo::Status anotar(const std::string& rotulo, const std::string& widget, const nucleo::Json& mudancas);
    // The widget's options took these members: every report of them older than the write is done
    // with. `de_rascunho`: the revisions of the report written; none, a save (newer than all).
    void salvo(const std::string& widget, const nucleo::Json& mudancas,
               const RevisoesDoRascunho* de_rascunho = nullptr);
    // Takes the window's reports out, widget by widget.
    std::vector<RascunhoDeWidget> tirar(const std::string& rotulo);
    // Takes every window's reports out: one per widget, each member as it was reported last.
    std::vector<RascunhoDeWidget> tirar_todos();
    bool vazio() const;

private:
    struct Guardado {
        nucleo::Json mudancas;
        RevisoesDoRascunho revisoes;
    };
    mutable std::mutex m_;
    std::uint64_t revisao_ = 0;
    std::map<std::string, std::map<std::string, Guardado>> porJanela_;
};

}  // namespace trelvo::aplicacao
