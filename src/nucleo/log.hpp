#pragma once
// The program log: JSON lines in trelvo.log in the data folder, rotated to
// trelvo.log.1 past 1 MiB. Writing never fails for the caller.
#include <mutex>
#include <string>
#include <string_view>

namespace trelvo::nucleo {

void registrar_log(std::string_view nivel, std::string_view origem, std::string_view msg);

// Serialises every write, including the rotation check; a reader of the whole
// file (the support report) takes it too.
std::mutex& trava_do_log();

// Formats whole seconds since 1970 as 2025-03-07T09:05:01Z.
std::string formatar_utc(long long segundos);

// One log line as written (without the final line feed).
std::string linha_de_log(std::string_view nivel, std::string_view origem, unsigned long pid, std::string_view msg,
                         long long segundos);

// A log larger than this is moved to trelvo.log.1 before the next entry.
inline constexpr long long kLimiteDoLog = 1048576;

// The front end's log: the area keeps only ASCII letters, digits and "-" (at
// most 32 of them) and becomes the origin "widget:<area>"; the message keeps
// its first 500 characters.
void widget_log(std::string_view widget, std::string_view nivel, std::string_view msg);
std::string filtrar_area_widget(std::string_view area);
// The first maximo Unicode characters of a UTF-8 text.
std::string cortar_caracteres(std::string_view texto, std::size_t maximo);

// Logs at level "aviso" once per process for each key: a missing facility is
// reported the first time only.
void registrar_aviso_uma_vez(std::string_view chave, std::string_view origem, std::string_view msg);

}  // namespace trelvo::nucleo
