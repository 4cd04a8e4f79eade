#pragma once
// The program log: JSON lines in trelvo.log in the data folder, rotated to
// trelvo.log.1 past 1 MiB. Writing never fails for the caller.
#include <mutex>
#include <string>
#include <string_view>

namespace trelvo {

void registrar_log(std::string_view nivel, std::string_view origem, std::string_view msg);

// Serialises every write, including the rotation check; a reader of the whole
// file (the support report) takes it too.
std::mutex& trava_do_log();

// Formats whole seconds since 1970 as 2025-03-07T09:05:01Z.
std::string formatar_utc(long long segundos);

// One log line as written (without the final line feed).
std::string linha_de_log(std::string_view nivel, std::string_view origem, unsigned long pid,
                         std::string_view msg, long long segundos);

// Logs at level "aviso" once per process for each key: a missing facility is
// reported the first time only.
void registrar_aviso_uma_vez(std::string_view chave, std::string_view origem, std::string_view msg);

}  // namespace trelvo
