#include "nucleo/registro.hpp"

#include <charconv>
#include <cmath>

namespace trelvo::nucleo {

Json json_float32(float v) {
    if (!std::isfinite(v)) return nullptr;
    char buf[32];
    auto [fim, ec] = std::to_chars(buf, buf + sizeof buf, v);
    double d = v;
    // from_chars ignores the C locale, whose decimal comma would cut "12.3".
    if (ec == std::errc()) std::from_chars(buf, fim, d);
    return d;
}

Json json_double(double v) {
    if (!std::isfinite(v)) return nullptr;
    return v;
}

}  // namespace trelvo::nucleo
