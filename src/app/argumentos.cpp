#include "app/argumentos.hpp"

#include <charconv>

#include "nucleo/numeros.hpp"
#include "nucleo/utf8.hpp"

namespace trelvo::app {

Argumentos decodificar_argumentos(int argc, const char* const* argv) {
    Argumentos a;
    for (int i = 0; i < argc; ++i) {
        std::string_view t = argv[i] ? argv[i] : "";
        a.emplace_back(nucleo::utf8_valido(t) ? std::string(t) : std::string());
    }
    return a;
}

ModoUnico escolher_modo(const Argumentos& args) {
    if (args.size() < 2) return ModoUnico::Nenhum;
    const std::string& m = args[1];
    if (m == "--fechar-para-instalador") return ModoUnico::FecharParaInstalador;
    if (m == "--aviso-agenda") return ModoUnico::AvisoAgenda;
    if (m == "--avisos-pendentes") return ModoUnico::AvisosPendentes;
    if (m == "--guardiao") return ModoUnico::Guardiao;
    if (m == "--lancar-guardiao") return ModoUnico::LancarGuardiao;
    if (m == "--restaurar") return ModoUnico::Restaurar;
    return ModoUnico::Nenhum;
}

std::string_view elemento(const Argumentos& args, size_t i) {
    return i < args.size() ? std::string_view(args[i]) : std::string_view();
}

std::uint32_t ler_pid(std::string_view t) {
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty() || t.front() < '0' || t.front() > '9') return 0;
    std::uint32_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size()) return 0;
    return v;
}

std::int64_t ler_estado_argumento(std::string_view t) { return nucleo::ler_inteiro_com_sinal(t).value_or(0); }

std::optional<std::string> id_do_endereco_aviso(std::string_view endereco) {
    const auto sep = endereco.find("://");
    if (sep == std::string_view::npos) return std::nullopt;
    const std::string_view esquema = endereco.substr(0, sep);
    if (esquema != "velunor-aviso" && esquema != "velunor-aviso-desktop") return std::nullopt;
    std::string_view resto = endereco.substr(sep + 3);
    constexpr std::string_view prefixo = "aviso/";
    if (resto.size() != prefixo.size() + 32 || !resto.starts_with(prefixo)) return std::nullopt;
    resto.remove_prefix(prefixo.size());
    for (char c : resto)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    return std::string(resto);
}

}  // namespace trelvo::app
