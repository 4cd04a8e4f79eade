#include "app/modos_guardiao.hpp"

#include <exception>
#include <filesystem>
#include <string>

#include "nucleo/log.hpp"
#include "nucleo/sistema.hpp"

namespace trelvo::app {

namespace {

constexpr const char* kOrigem = "guardiao";

}  // namespace

int modo_lancar_guardiao(const Argumentos& args, plataforma::Processos& processos) {
    if (args.size() < 4) return 0;
    auto exe = processos.executavel_atual();
    if (!exe) {
        nucleo::registrar_log("erro", kOrigem, "caminho do próprio programa indisponível: nenhum guardião iniciado");
        return 0;
    }
    // The bar goes on without a guardian; the log says so.
    if (!processos.iniciar_destacado(*exe, {"--guardiao", args[2], args[3]}))
        nucleo::registrar_log("erro", kOrigem, "não foi possível iniciar o guardião " + exe->string());
    return 0;
}

int modo_guardiao(const Argumentos& args, barra::BarraWindows& barra, plataforma::Processos& processos,
                  nucleo::Relogio& relogio) {
    const std::uint32_t pid = ler_pid(elemento(args, 2));
    // The bar's end is seen the moment it happens (a pidfd), and by then its
    // own restore, if it made one, is done: the taskbar comes back at once.
    // Without a process to wait on, a short pause stands in for the wait.
    if (auto p = processos.abrir(pid)) {
        p->esperar(std::nullopt);
    } else {
        if (pid != 0)
            nucleo::registrar_log("aviso", kOrigem,
                                  "processo " + std::to_string(pid) + " não pôde ser aberto: sem espera");
        relogio.dormir(std::chrono::milliseconds(300));
    }
    if (auto salvo = barra.ler_estado_salvo()) {
        barra.restaurar_estado(*salvo);
        return 0;
    }
    // No file: the bar restored the taskbar itself. A file that is there but
    // holds no state leaves the taskbar as it is, and that must be known.
    if (auto caminho = barra.caminho_estado()) {
        std::error_code ec;
        if (std::filesystem::exists(*caminho, ec))
            nucleo::registrar_log("erro", kOrigem,
                                  caminho->string() + " não pôde ser lido como um estado: " +
                                      std::string(nucleo::kBarraDoSistema) + " fica como está");
    }
    return 0;
}

int modo_restaurar(barra::BarraWindows& barra) {
    barra.restaurar();
    return 0;
}

int programa_guardiao(const Argumentos& args, const std::function<barra::BarraWindows&()>& barra,
                      plataforma::Processos& processos, nucleo::Relogio& relogio) {
    try {
        return executar_guardiao(args, barra(), processos, relogio);
    } catch (const std::exception& e) {
        nucleo::registrar_log("erro", kOrigem, std::string("falha no guardião: ") + e.what());
    } catch (...) {
        nucleo::registrar_log("erro", kOrigem, "falha no guardião: exceção desconhecida");
    }
    return 1;
}

int executar_guardiao(const Argumentos& args, barra::BarraWindows& barra, plataforma::Processos& processos,
                      nucleo::Relogio& relogio) {
    switch (escolher_modo(args)) {
        case ModoUnico::LancarGuardiao:
            return modo_lancar_guardiao(args, processos);
        case ModoUnico::Guardiao:
            return modo_guardiao(args, barra, processos, relogio);
        case ModoUnico::Restaurar:
            return modo_restaurar(barra);
        default:
            return 0;
    }
}

}  // namespace trelvo::app
