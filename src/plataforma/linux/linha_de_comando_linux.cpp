#include <fstream>
#include <iterator>

#include "plataforma/linha_de_comando.hpp"

namespace trelvo::plataforma {

std::vector<std::string> argumentos_do_processo() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string bruto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> r;
    std::size_t i = 0;
    while (i < bruto.size()) {
        auto f = bruto.find('\0', i);
        if (f == std::string::npos) f = bruto.size();
        r.emplace_back(bruto.substr(i, f - i));
        i = f + 1;
    }
    if (!r.empty()) r.erase(r.begin());
    return r;
}

}  // namespace trelvo::plataforma
