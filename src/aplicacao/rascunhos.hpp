#pragma once
// What a page reported of a widget's options it holds and has not saved yet (a note being typed,
// waiting for its delayed save). The back end keeps the last report of each window; a save that
// carries the same values takes it off, and a window whose page went (closed, loaded again)
// without saving it has it written for it: a page that could not confirm its last save loses
// nothing it had reported.
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::aplicacao {

// A report's JSON text at most; a whole set of notes at their limits fits.
inline constexpr std::size_t kMaiorRascunho = 2u << 20;
// Widgets with a report kept per window.
inline constexpr std::size_t kRascunhosPorJanela = 8;

class RascunhosDeOpcoes {
public:
    // Keeps `mudancas` as the window's report for the widget, laid over its last one (an empty
    // object keeps nothing new). Refused when too large or one widget too many.
    nucleo::Status anotar(const std::string& rotulo, const std::string& widget, const nucleo::Json& mudancas);
    // A save of the widget's options went through: each report of it whose every member the save
    // carried with the same value is done with.
    void salvo(const std::string& widget, const nucleo::Json& mudancas);
    // Takes the window's reports out, widget by widget.
    std::vector<std::pair<std::string, nucleo::Json>> tirar(const std::string& rotulo);
    bool vazio() const;

private:
    mutable std::mutex m_;
    std::map<std::string, std::map<std::string, nucleo::Json>> porJanela_;
};

}  // namespace trelvo::aplicacao
