// Benchmark (not a test): the in-process work of one status-line run
// (parse, record, read the command file, look for a shell), without the
// start of the program itself and without running any command.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "linha.hpp"

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    std::string modelo = (std::filesystem::temp_directory_path() / "trelvo-medir-XXXXXX").string();
    const std::filesystem::path casa = ::mkdtemp(modelo.data());
    ::setenv("HOME", casa.c_str(), 1);
    ::unsetenv("USERPROFILE");
    ::unsetenv("CLAUDE_CODE_GIT_BASH_PATH");
    ::setenv("PATH", "/nao/existe", 1);
    const std::string entrada =
        R"({"session_id":"b","model":{"id":"claude","display_name":"Opus"},"workspace":{"current_dir":"/x"},)"
        R"("rate_limits":{"five_hour":{"used_percentage":23.5,"resets_at":1750003600},)"
        R"("seven_day":{"used_percentage":61,"resets_at":1750500000}}})";

    auto medir = [&](const char* rotulo) {
        const auto a = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) trelvo::linha::executar_linha(entrada);
        const auto b = std::chrono::steady_clock::now();
        std::printf("%-40s %8.1f µs por execução\n", rotulo,
                    std::chrono::duration<double, std::micro>(b - a).count() / n);
    };
    medir("gravar claude.json:");
    std::ofstream(casa / ".trelvo" / "linha-anterior.json") << R"({"command":"cat"})";
    medir("gravar, ler o comando e procurar o shell:");
    std::filesystem::remove_all(casa);
    return 0;
}
