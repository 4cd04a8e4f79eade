#include "aplicacao/configurar.hpp"

#include <algorithm>
#include <atomic>

#include "nucleo/log.hpp"
#include "nucleo/texto.hpp"

namespace trelvo::aplicacao {

namespace {

bool tem_widget(const nucleo::Configuracao& c, std::string_view id) {
    return std::find(c.widgets.begin(), c.widgets.end(), id) != c.widgets.end();
}

}  // namespace

bool boas_vindas_concluidas(const nucleo::Configuracao& c) {
    return c.boasVindasConcluida.has_value() ? *c.boasVindasConcluida : c.consentimentoRespondido;
}

nucleo::Resultado<std::string> base_de_atualizacao(const nucleo::Json& endpoints) {
    if (!endpoints.is_array() || endpoints.empty() || !endpoints[0].is_string())
        return nucleo::erro("endereço de atualização ausente");
    const std::string url = endpoints[0].get<std::string>();
    const auto esquema = url.find("://");
    if (esquema == std::string::npos || esquema == 0) return nucleo::erro("endereço de atualização inválido");
    if (!nucleo::esquema_de_url(std::string_view(url).substr(0, esquema)))
        return nucleo::erro("endereço de atualização inválido");
    const auto inicio_host = esquema + 3;
    auto fim_host = url.find_first_of("/?#", inicio_host);
    if (fim_host == inicio_host || inicio_host >= url.size()) return nucleo::erro("endereço de atualização inválido");
    for (char ch : url)
        if (static_cast<unsigned char>(ch) <= 0x20) return nucleo::erro("endereço de atualização inválido");
    // Joining "./" keeps the path up to its last "/"; the query and fragment go.
    std::string sem_consulta = url.substr(0, url.find_first_of("?#", inicio_host));
    if (fim_host == std::string::npos || fim_host >= sem_consulta.size()) return sem_consulta + "/";
    return sem_consulta.substr(0, sem_consulta.rfind('/') + 1);
}

std::optional<std::string> base_do_atualizador(const nucleo::Json& c) {
    if (!c.is_object()) return std::nullopt;
    auto chave = c.find("pubkey");
    if (chave == c.end() || !chave->is_string() || nucleo::aparar(chave->get_ref<const std::string&>()).empty())
        return std::nullopt;
    auto endpoints = c.find("endpoints");
    if (endpoints == c.end() || !endpoints->is_array() || endpoints->empty()) return std::nullopt;
    auto base = base_de_atualizacao(*endpoints);
    if (!base) return std::nullopt;
    return base.valor();
}

nucleo::Status configurar_app(AmbienteSetup& amb, const nucleo::Configuracao& config) {
    // Threads that exist once per process, whatever the number of builds.
    static std::atomic<bool> threads_da_barra_iniciadas{false};
    return configurar_app(amb, config, threads_da_barra_iniciadas);
}

nucleo::Status configurar_app(AmbienteSetup& amb, const nucleo::Configuracao& config,
                              std::atomic<bool>& threads_da_barra_iniciadas) {
    // 1. Status-line check.
    if (auto s = amb.iniciar_linha_instalada(); !s) return s;

    // 2. The bar window.
    if (!amb.existe_janela_principal()) return nucleo::erro(std::string(kJanelaPrincipalAusente));

    // 3. The reminder channel, empty until the first request.
    amb.gerenciar_canal_agenda();

    // 4. Autostart refresh: only ever switches it on. A copy from the
    // installer writes its entry again; any other rewrites only an entry
    // whose program is gone, and creates none.
    if (config.iniciarComWindows && !amb.empacotado()) {
        const auto s =
            amb.instalado_pelo_instalador() ? amb.definir_inicio_com_windows(true) : amb.renovar_entrada_sem_programa();
        if (!s) nucleo::registrar_log("aviso", "autostart", s.erro());
    }

    // 5. Native handle of the bar window.
    auto nativa = amb.janela_nativa_principal();
    if (!nativa) return nucleo::erro(nativa.erro());
    const nucleo::IdJanela janela = nativa.valor();

    // 6, 7.
    amb.aplicar_barra_windows(config.consentimentoRespondido ? config.barraWindows : nucleo::ModoBarraWindows::Manter);
    amb.ligar_tempo_de_tela(tem_widget(config, "tempo-de-tela"));

    // 8, 9.
    amb.guardar_altura_da_barra(44 + 10 * static_cast<std::int32_t>(config.tamanho));
    if (amb.barra_registrada()) amb.posicionar_barra_registrada();
    amb.guardar_app_global();

    // 10. Once per process.
    if (!threads_da_barra_iniciadas.exchange(true)) {
        if (auto s = amb.iniciar_threads_da_barra(); !s) return s;
    }

    // 11-15.
    if (auto s = amb.preparar_painel_reserva(kAtrasoDoPainelReserva); !s) return s;
    amb.guardar_borda_da_barra(static_cast<int>(config.posicao));
    amb.guardar_janela_da_barra(janela);
    amb.registrar_mensagem_do_instalador();
    amb.registrar_appbar(janela);

    // 16-19.
    if (auto s = amb.vigiar_estado_barra(); !s) return s;
    amb.guardar_app_dos_atalhos();
    amb.guardar_inicio_em_segundos(amb.agora_unix_segundos());
    if (auto s = amb.iniciar_gancho_teclado(); !s) return s;

    // 20.
    if (auto s = amb.acompanhar_cores_windows(); !s) return s;

    // 21. Acrylic follows the system's transparency setting (on when unreadable).
    const bool transparencia = amb.transparencia_do_sistema().value_or(true);
    amb.guardar_alvo_do_acrilico(janela);
    amb.aplicar_material_translucido(transparencia);

    // 22. Glass: only where the system can capture behind the bar; `vidro`
    // only switches the tracking of covering windows.
    const bool acompanhar = config.vidro ? amb.transparencia_do_sistema().value_or(true) : false;
    if (amb.captura_do_vidro_possivel()) {
        amb.guardar_alvo_da_captura(janela);
        if (amb.criar_canal_do_vidro()) {
            if (auto s = amb.capturar_vidro(); !s) return s;
            amb.acompanhar_janelas(acompanhar);
        }
    }

    // 23. Updater: every precondition or nothing. A copy the installer did
    // not put there (a system package, a build) is updated by what installed
    // it; the start says so once.
    if (auto base = base_do_atualizador(amb.configuracao_do_atualizador()); base && !amb.empacotado()) {
        if (!amb.instalado_pelo_instalador()) {
            nucleo::registrar_log("aviso", "atualizacao",
                                  "sem o instalador, o atualizador não roda: esta cópia é atualizada pelo "
                                  "gerenciador de pacotes do sistema (ou por uma compilação nova)");
        } else if (auto s = amb.registrar_atualizador(); !s) {
            nucleo::registrar_log("aviso", "atualizacao", s.erro());
        } else if (auto v = amb.verificar_atualizacoes(*base); !v) {
            return v;
        }
    }

    // 24. Show the bar.
    if (auto s = amb.mostrar_janela_principal(); !s) return s;

    // 25. Tray.
    if (auto s = amb.criar_bandeja(); !s) nucleo::registrar_log("aviso", "bandeja", s.erro());

    // 26. Welcome; a failure to open is ignored.
    if (!boas_vindas_concluidas(config)) (void)amb.abrir_janela_config(false);
    return nucleo::Status::sucesso();
}

}  // namespace trelvo::aplicacao
