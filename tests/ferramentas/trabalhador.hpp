#pragma once
// A fixture's own thread, started in its constructor, where a failed start
// can't be asserted: it throws, and the test fails with its reason.
#include <functional>
#include <stdexcept>

#include "nucleo/thread.hpp"

namespace teste {

inline void iniciar_ou_lancar(trelvo::nucleo::Trabalhador& t, std::function<void()> corpo) {
    if (const auto s = t.iniciar(std::move(corpo)); !s) throw std::runtime_error(s.erro());
}

}  // namespace teste
