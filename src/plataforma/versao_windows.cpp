#include "plataforma/versao_windows.hpp"

#include <mutex>

#include "nucleo/texto.hpp"

namespace trelvo::plataforma {

namespace {
std::mutex& trava() {
    static std::mutex m;
    return m;
}
std::shared_ptr<RegistroVersaoWindows>& atual() {
    static std::shared_ptr<RegistroVersaoWindows> r = std::make_shared<RegistroVersaoIndisponivel>();
    return r;
}
}  // namespace

std::shared_ptr<RegistroVersaoWindows> registro_versao_windows() {
    std::lock_guard lk(trava());
    return atual();
}

void definir_registro_versao_windows(std::shared_ptr<RegistroVersaoWindows> r) {
    std::lock_guard lk(trava());
    atual() = r ? std::move(r) : std::make_shared<RegistroVersaoIndisponivel>();
}

}  // namespace trelvo::plataforma

namespace trelvo::plataforma {

std::optional<std::string> ler_valor_versao_windows(plataforma::RegistroVersaoWindows& registro,
                                                    std::string_view nome) {
    // Linux has none: nothing is missing, the distribution's own values stand in.
    if (!registro.disponivel()) return std::nullopt;
    auto bruto = registro.ler_valor(nome);
    if (!bruto) return std::nullopt;
    std::string_view s = *bruto;
    while (!s.empty() && s.back() == '\0') s.remove_suffix(1);
    s = nucleo::aparar(s);
    if (s.empty()) return std::nullopt;
    return std::string(s);
}

std::optional<std::string> ler_valor_versao_windows(std::string_view nome) {
    auto r = plataforma::registro_versao_windows();
    return ler_valor_versao_windows(*r, nome);
}

std::optional<std::uint32_t> numero_build_de_texto(std::optional<std::string_view> texto) {
    if (!texto) return std::nullopt;
    std::string_view s = *texto;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<unsigned>(c - '0');
        if (n > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::uint32_t>(n);
}

std::optional<std::uint32_t> numero_build_windows() {
    static std::once_flag uma_vez;
    static std::optional<std::uint32_t> valor;
    std::call_once(uma_vez, [] {
        auto t = ler_valor_versao_windows("CurrentBuild");
        valor = numero_build_de_texto(t ? std::optional<std::string_view>(*t) : std::nullopt);
    });
    return valor;
}

}  // namespace trelvo::plataforma
