#pragma once
// Reading the log the code under test wrote into the test's data folder.
#include <string>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/pasta_de_teste.hpp"

namespace trelvo::aplicacao::teste {

struct LinhaLog {
    std::string nivel, origem, msg;
};

inline std::vector<LinhaLog> linhas_do_log(const nucleo::teste::PastaDeDados& p) {
    std::vector<LinhaLog> r;
    const std::string t = nucleo::teste::ler(p.dados() / "trelvo.log");
    std::size_t i = 0;
    while (i < t.size()) {
        auto fim = t.find('\n', i);
        if (fim == std::string::npos) fim = t.size();
        auto j = nucleo::Json::parse(t.substr(i, fim - i), nullptr, false);
        if (j.is_object()) r.push_back({j.value("nivel", ""), j.value("origem", ""), j.value("msg", "")});
        i = fim + 1;
    }
    return r;
}

inline std::vector<LinhaLog> linhas_de(const nucleo::teste::PastaDeDados& p, const std::string& origem) {
    std::vector<LinhaLog> r;
    for (auto& l : linhas_do_log(p))
        if (l.origem == origem) r.push_back(l);
    return r;
}

}  // namespace trelvo::aplicacao::teste
