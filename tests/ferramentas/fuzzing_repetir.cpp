// The driver that stands in for libFuzzer outside the fuzzing build: runs a
// fuzz target once on every file of the folders (or files) it is given, in
// name order, so each regression case kept in a corpus is replayed by ctest.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ferramentas/fuzzing.hpp"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> arquivos;
    for (int i = 1; i < argc; ++i) {
        const fs::path p = argv[i];
        if (fs::is_directory(p)) {
            for (const auto& e : fs::directory_iterator(p))
                if (e.is_regular_file()) arquivos.push_back(e.path());
        } else {
            arquivos.push_back(p);
        }
    }
    std::sort(arquivos.begin(), arquivos.end());
    if (arquivos.empty()) {
        std::fprintf(stderr, "nenhuma entrada para repetir\n");
        return 1;
    }
    for (const auto& a : arquivos) {
        std::ifstream f(a, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        if (!f.good() && !f.eof()) {
            std::fprintf(stderr, "não foi possível ler %s\n", a.c_str());
            return 1;
        }
        std::printf("%s\n", a.filename().c_str());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu entradas\n", arquivos.size());
    return 0;
}
