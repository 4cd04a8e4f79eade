#include "app/instalador.hpp"

#include <string>

#include "nucleo/log.hpp"

namespace trelvo::app {

nucleo::Resultado<bool> encerrar_processos_do_exe(const std::filesystem::path& caminho, bool postar,
                                                  std::uint32_t mensagem, plataforma::Processos& processos,
                                                  plataforma::MensagensJanelas& mensagens) {
    auto lista = processos.processos_do_arquivo(caminho);
    if (!lista) return lista.falha();
    const std::uint32_t proprio = processos.pid_atual();
    struct Alvo {
        std::uint32_t pid;
        std::unique_ptr<plataforma::ProcessoAberto> aberto;
    };
    // Another user's copy hears no message of ours: the hand-off can't be
    // complete, so nothing is asked of any copy.
    for (std::uint32_t pid : *lista) {
        if (pid == proprio || !processos.fora_de_alcance(pid)) continue;
        nucleo::registrar_log("aviso", "instalador",
                              "a cópia " + std::to_string(pid) + " de " + caminho.string() +
                                  " é de outro usuário e está fora de alcance");
        return false;
    }
    std::vector<Alvo> alvos;
    for (std::uint32_t pid : *lista)
        if (pid != proprio) alvos.push_back({pid, processos.abrir(pid)});
    // Every copy hears the request before we wait for any: a copy may be
    // waiting for another one (a guardian for its bar) before it can end.
    if (postar)
        for (auto& a : alvos)
            if (a.aberto) mensagens.postar_ao_processo(a.pid, mensagem);
    for (auto& a : alvos) {
        if (!a.aberto) {
            // Gone already is done; alive but out of reach is not.
            if (processos.imagem_legivel(a.pid)) {
                nucleo::registrar_log(
                    "aviso", "instalador",
                    "a cópia " + std::to_string(a.pid) + " de " + caminho.string() + " está fora de alcance");
                return false;
            }
            continue;
        }
        if (!a.aberto->esperar(kEsperaPorCopia)) {
            // A copy this display's message can't reach (another session's) is among them too.
            nucleo::registrar_log("aviso", "instalador",
                                  "a cópia " + std::to_string(a.pid) + " de " + caminho.string() + " não terminou em " +
                                      std::to_string(kEsperaPorCopia.count()) + " ms");
            return false;
        }
    }
    return true;
}

bool fechar_para_instalador(DependenciasInstalador dep) {
    auto exe = dep.processos.executavel_atual();
    if (!exe) return false;
    const std::uint32_t mensagem = dep.mensagens.registrar(kMensagemFecharParaInstalador);
    if (mensagem == 0) return false;
    auto copias = encerrar_processos_do_exe(*exe, true, mensagem, dep.processos, dep.mensagens);
    if (!copias) {
        nucleo::registrar_log("aviso", "instalador", "falha ao encerrar as cópias: " + copias.erro());
        return false;
    }
    if (!*copias) return false;
    auto guardioes = encerrar_processos_do_exe(exe->parent_path() / barra::kProgramaGuardiao, false, 0, dep.processos,
                                               dep.mensagens);
    if (!guardioes || !*guardioes) return false;
    if (!dep.outra_copia_rodando()) {
        if (auto salvo = dep.barra.ler_estado_salvo()) dep.barra.restaurar_estado(*salvo);
    }
    return true;
}

}  // namespace trelvo::app
