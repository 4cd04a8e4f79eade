#pragma once
// Shortcuts the desktop grabs on the program's behalf where the program
// can't grab keys itself (a Wayland session): the bar's Super+digit and
// Super+Shift+digit, each reported as the digit n = 1..10 (0 is the tenth)
// and whether Shift was held (a new window of that application).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace trelvo::plataforma {

struct AtalhoDaBarra {
    std::uint8_t n = 0;
    bool nova = false;
    bool operator==(const AtalhoDaBarra&) const = default;
};

// Called on a thread of the implementation's own, never the caller's.
using AoAtalhoDaBarra = std::function<void(const AtalhoDaBarra&, std::uint64_t tempo_ms)>;

// A shortcut's id ("barra-3", "barra-nova-10") and the trigger the desktop
// is asked for ("LOGO+3", "LOGO+SHIFT+0").
std::string id_do_atalho(const AtalhoDaBarra& a);
std::string gatilho_do_atalho(const AtalhoDaBarra& a);
// The shortcut of an id the desktop reported; none for any other text.
std::optional<AtalhoDaBarra> atalho_do_id(std::string_view id);

// Held while the shortcuts are wanted; they go with it.
class AtalhosGlobais {
public:
    virtual ~AtalhosGlobais() = default;
    // Why no shortcut, or not every one, will be reported (no such
    // facility, the user refused, the desktop bound only some...); none
    // while they are all bound or on their way.
    virtual std::optional<std::string> indisponivel() const = 0;
};

}  // namespace trelvo::plataforma
