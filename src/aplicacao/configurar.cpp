#include "aplicacao/configurar.hpp"

#include <algorithm>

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

InicioComASessao inicio_com_a_sessao(const nucleo::Configuracao& c, bool empacotado, bool do_instalador) {
    if (!c.iniciarComWindows || empacotado) return InicioComASessao::manter;
    return do_instalador ? InicioComASessao::escrever : InicioComASessao::renovar_sem_programa;
}

nucleo::ModoBarraWindows modo_inicial_da_barra_windows(const nucleo::Configuracao& c) {
    return c.consentimentoRespondido ? c.barraWindows : nucleo::ModoBarraWindows::Manter;
}

bool tempo_de_tela_em_uso(const nucleo::Configuracao& c) { return tem_widget(c, "tempo-de-tela"); }

std::int32_t altura_da_barra(const nucleo::Configuracao& c) { return 44 + 10 * static_cast<std::int32_t>(c.tamanho); }

bool material_translucido(std::optional<bool> transparencia) { return transparencia.value_or(true); }

bool acompanhar_janelas_do_vidro(const nucleo::Configuracao& c, std::optional<bool> transparencia) {
    return c.vidro && transparencia.value_or(true);
}

Atualizador decidir_atualizador(const nucleo::Json& configuracao, bool empacotado, bool do_instalador) {
    auto base = base_do_atualizador(configuracao);
    if (!base || empacotado) return {};
    if (!do_instalador) return {Atualizador::Acao::sem_instalador, {}};
    return {Atualizador::Acao::verificar, std::move(*base)};
}

}  // namespace trelvo::aplicacao
