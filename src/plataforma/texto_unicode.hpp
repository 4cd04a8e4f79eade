#pragma once
// Case mapping with the full Unicode rules, for names shown to the user: one
// character may become several ("ß" upper-cases to "SS"). Bytes that are not
// UTF-8 become U+FFFD first. GLib on Linux.
#include <string>
#include <string_view>

namespace trelvo::plataforma {

std::string maiusculas(std::string_view texto);
std::string minusculas(std::string_view texto);

}  // namespace trelvo::plataforma
