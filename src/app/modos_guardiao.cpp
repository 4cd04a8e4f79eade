#include "app/modos_guardiao.hpp"

namespace trelvo {

int modo_lancar_guardiao(const Argumentos& args, Processos& processos) {
    if (args.size() < 4) return 0;
    auto exe = processos.executavel_atual();
    if (!exe) return 0;
    // A failed start has nobody to tell: the bar goes on without a guardian.
    processos.iniciar_destacado(*exe, {"--guardiao", args[2], args[3]});
    return 0;
}

int modo_guardiao(const Argumentos& args, BarraWindows& barra, Processos& processos, Relogio& relogio) {
    const std::uint32_t pid = ler_pid(elemento(args, 2));
    if (auto p = processos.abrir(pid)) p->esperar(std::nullopt);
    relogio.dormir(std::chrono::milliseconds(300));
    // No file: the bar restored the taskbar itself.
    if (auto salvo = barra.ler_estado_salvo()) barra.restaurar_estado(*salvo);
    return 0;
}

int modo_restaurar(BarraWindows& barra) {
    barra.restaurar();
    return 0;
}

int executar_guardiao(const Argumentos& args, BarraWindows& barra, Processos& processos, Relogio& relogio) {
    switch (escolher_modo(args)) {
        case ModoUnico::LancarGuardiao: return modo_lancar_guardiao(args, processos);
        case ModoUnico::Guardiao: return modo_guardiao(args, barra, processos, relogio);
        case ModoUnico::Restaurar: return modo_restaurar(barra);
        default: return 0;
    }
}

}  // namespace trelvo
