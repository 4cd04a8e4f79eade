// Writes log entries from a second process: escritor_de_log ORIGEM QUANTAS
#include <cstdlib>
#include <string>

#include "nucleo/log.hpp"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int quantas = std::atoi(argv[2]);
    for (int i = 0; i < quantas; ++i) trelvo::nucleo::registrar_log("info", argv[1], "entrada " + std::to_string(i));
    return 0;
}
