#include "app/aviso_agenda.hpp"

#include "nucleo/log.hpp"

namespace trelvo::app {

DesfechoAviso modo_aviso_agenda(const Argumentos& args, DestinosDeAviso& destinos, std::int64_t agora_ms) {
    if (args.size() != 3) return DesfechoAviso::Terminar;
    auto id = id_do_endereco_aviso(args[2]);
    if (!id) return DesfechoAviso::Terminar;
    auto destino = destinos.tomar(*id);
    if (!destino || destino->expira <= agora_ms) return DesfechoAviso::Terminar;
    if (!destino->acao) return DesfechoAviso::IniciarNormal;
    nucleo::Status s = destinos.entrar_na_reuniao(*destino->acao);
    if (!s) nucleo::registrar_log("aviso", "agenda", "falha ao entrar na reunião: " + s.erro());
    return DesfechoAviso::Terminar;
}

namespace {

bool acao_conhecida(std::string_view a) { return a == "default" || a == "entrar"; }

}  // namespace

std::vector<std::string> argumentos_dos_pendentes(const std::vector<plataforma::NotificacaoPendente>& pendentes) {
    std::vector<std::string> r;
    const std::size_t inicio = pendentes.size() > kMaxAvisosPendentes ? pendentes.size() - kMaxAvisosPendentes : 0;
    for (std::size_t i = inicio; i < pendentes.size(); ++i)
        for (const auto& [acao, endereco] : pendentes[i].acoes) {
            if (pendentes[i].id == 0 || !acao_conhecida(acao) || !id_do_endereco_aviso(endereco)) continue;
            r.push_back(std::to_string(pendentes[i].id));
            r.push_back(acao);
            r.push_back(endereco);
        }
    return r;
}

std::vector<plataforma::NotificacaoPendente> ler_pendentes(const Argumentos& args) {
    std::vector<plataforma::NotificacaoPendente> r;
    for (std::size_t i = 2; i + 3 <= args.size(); i += 3) {
        const std::uint32_t id = ler_pid(args[i]);
        if (id == 0 || args[i].front() == '+' || !acao_conhecida(args[i + 1]) || !id_do_endereco_aviso(args[i + 2]))
            continue;
        if (r.empty() || r.back().id != id) {
            if (r.size() == kMaxAvisosPendentes) break;
            r.push_back({id, {}});
        }
        r.back().acoes.emplace_back(args[i + 1], args[i + 2]);
    }
    return r;
}

}  // namespace trelvo::app
