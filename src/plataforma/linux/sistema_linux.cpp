#include <sys/utsname.h>

#include <fstream>
#include <sstream>

#include "plataforma/sistema_operacional.hpp"

namespace trelvo::plataforma {

std::map<std::string, std::string> ler_os_release(std::string_view texto) {
    std::map<std::string, std::string> r;
    std::size_t i = 0;
    while (i < texto.size()) {
        auto f = texto.find('\n', i);
        if (f == std::string_view::npos) f = texto.size();
        std::string_view linha = texto.substr(i, f - i);
        i = f + 1;
        while (!linha.empty() && (linha.front() == ' ' || linha.front() == '\t')) linha.remove_prefix(1);
        while (!linha.empty() && (linha.back() == ' ' || linha.back() == '\t' || linha.back() == '\r'))
            linha.remove_suffix(1);
        if (linha.empty() || linha.front() == '#') continue;
        const auto igual = linha.find('=');
        if (igual == std::string_view::npos || igual == 0) continue;
        const std::string chave(linha.substr(0, igual));
        std::string_view v = linha.substr(igual + 1);
        std::string valor;
        if (!v.empty() && (v.front() == '"' || v.front() == '\'')) {
            const char aspa = v.front();
            if (v.size() < 2 || v.back() != aspa) continue;
            v = v.substr(1, v.size() - 2);
            for (std::size_t k = 0; k < v.size(); ++k) {
                if (aspa == '"' && v[k] == '\\' && k + 1 < v.size()) ++k;
                valor.push_back(v[k]);
            }
        } else {
            valor = std::string(v);
        }
        r[chave] = valor;
    }
    return r;
}

DadosDoSistema ler_dados_do_sistema(const std::filesystem::path& os_release) {
    DadosDoSistema d;
    std::ifstream in(os_release);
    if (in) {
        std::stringstream ss;
        ss << in.rdbuf();
        const auto campos = ler_os_release(ss.str());
        auto valor = [&](const char* k) -> std::optional<std::string> {
            auto it = campos.find(k);
            if (it == campos.end() || it->second.empty()) return std::nullopt;
            return it->second;
        };
        d.nome = valor("PRETTY_NAME");
        if (!d.nome) d.nome = valor("NAME");
        d.versao = valor("VERSION_ID");
    }
    struct utsname u {};
    if (::uname(&u) == 0) {
        d.nucleo = std::string(u.sysname) + " " + u.release;
        d.maquina = std::string(u.machine);
    }
    return d;
}

DadosDoSistema ler_dados_do_sistema() {
    std::error_code ec;
    const std::filesystem::path etc = "/etc/os-release";
    return ler_dados_do_sistema(std::filesystem::exists(etc, ec) ? etc : std::filesystem::path("/usr/lib/os-release"));
}

}  // namespace trelvo::plataforma
