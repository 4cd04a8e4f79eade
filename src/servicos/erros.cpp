#include "servicos/erros.hpp"

namespace trelvo::servicos {

namespace {

std::string respondeu(std::string_view status, std::optional<std::string_view> motivo) {
    std::string t = "o servidor respondeu " + std::string(status);
    if (motivo) t += " (" + std::string(*motivo) + ")";
    return t;
}

std::string recusado(std::string_view status) { return "recusado (" + std::string(status) + ")"; }

}  // namespace

std::string texto_servidor_respondeu(long status, std::optional<std::string_view> motivo) {
    return respondeu(std::to_string(status), motivo);
}

std::string texto_recusado(long status) { return recusado(std::to_string(status)); }

std::string texto_sem_conexao(std::string_view descricao) {
    return std::string(kSemConexao) + " (" + std::string(descricao) + ")";
}

nucleo::TipoDeErro tipo_do_status(long status, std::optional<std::string_view> motivo, bool recusado) {
    using T = nucleo::TipoDeErro;
    if (status == 429 || motivo == kMotivoLimite) return T::limite;
    if (status >= 500 && status <= 599) return T::servico;
    if (status == 401 || (recusado && (status == 400 || status == 403)) || motivo == kMotivoChaveInvalida)
        return T::credencial;
    if (status == 403 || motivo == kMotivoApiDesativada) return T::permissao;
    if (status == 404) return T::recurso;
    if (status == 402) return T::pagamento;
    return T::falha;
}

nucleo::Erro erro_servidor_respondeu(long status, std::optional<std::string_view> motivo) {
    return nucleo::erro(texto_servidor_respondeu(status, motivo), tipo_do_status(status, motivo));
}

nucleo::Erro erro_recusado(long status) {
    return nucleo::erro(texto_recusado(status), tipo_do_status(status, std::nullopt, true));
}

nucleo::Erro erro_sem_conexao() { return nucleo::erro(std::string(kSemConexao), nucleo::TipoDeErro::rede); }

nucleo::Erro erro_sem_conexao(std::string_view descricao) {
    return nucleo::erro(texto_sem_conexao(descricao), nucleo::TipoDeErro::rede);
}

nucleo::Erro erro_conta_nao_conectada() {
    return nucleo::erro(std::string(kContaNaoConectada), nucleo::TipoDeErro::credencial);
}

nucleo::Erro erro_conta_expirou() { return nucleo::erro(std::string(kContaExpirou), nucleo::TipoDeErro::credencial); }

nucleo::Erro erro_contas_indisponiveis() {
    return nucleo::erro(std::string(kContasIndisponiveis), nucleo::TipoDeErro::indisponivel);
}

nucleo::Json catalogo_de_erros() {
    struct Linha {
        nucleo::Erro erro;
        const char* origem;
    };
    const auto simples = [](std::string_view t) { return nucleo::erro(std::string(t)); };
    const Linha linhas[] = {
        {simples(kInformeUrlOuSegredo), "widget_http"},
        {simples(kEnderecoNaoInformado), "widget_http"},
        {simples(kPrecisaHttps), "widget_http"},
        {simples(kEnderecoInvalido), "widget_http"},
        {simples(kEnderecoNaoPermitido), "widget_http"},
        {erro_conta_nao_conectada(), "widget_http"},
        {erro_sem_conexao(), "widget_http"},
        {erro_sem_conexao("tempo esgotado"), "widget_http"},
        {simples(kRespostaInesperada304), "widget_http"},
        {simples(kRespostaInvalida), "widget_http"},
        {erro_servidor_respondeu(400), "widget_http"},
        {erro_servidor_respondeu(401), "widget_http"},
        {erro_servidor_respondeu(402), "widget_http"},
        {erro_servidor_respondeu(403), "widget_http"},
        {erro_servidor_respondeu(404), "widget_http"},
        {erro_servidor_respondeu(429), "widget_http"},
        {erro_servidor_respondeu(500), "widget_http"},
        {erro_servidor_respondeu(503), "widget_http"},
        {erro_servidor_respondeu(400, kMotivoChaveInvalida), "widget_http"},
        {erro_servidor_respondeu(403, kMotivoChaveInvalida), "widget_http"},
        {erro_servidor_respondeu(400, kMotivoApiDesativada), "widget_http"},
        {erro_servidor_respondeu(403, kMotivoApiDesativada), "widget_http"},
        {erro_servidor_respondeu(400, kMotivoLimite), "widget_http"},
        {erro_servidor_respondeu(403, kMotivoLimite), "widget_http"},
        {erro_conta_expirou(), "oauth"},
        {simples(kSemToken), "oauth"},
        {simples(kWidgetSemLogin), "oauth"},
        {erro_contas_indisponiveis(), "oauth"},
        {erro_recusado(400), "oauth"},
        {erro_recusado(401), "oauth"},
        {erro_recusado(403), "oauth"},
        {simples(kNomeDeSegredoInvalido), "segredos"},
        {simples(kPaginaNaoReconhecida), "paginas"},
    };
    nucleo::Json erros = nucleo::Json::array();
    for (const auto& l : linhas)
        erros.push_back(nucleo::Json{
            {"texto", l.erro.texto}, {"origem", l.origem}, {"tipo", std::string(nucleo::nome_do_tipo(l.erro.tipo))}});
    nucleo::Json modelos = nucleo::Json::array();
    modelos.push_back(respondeu("{status}", std::nullopt));
    modelos.push_back(respondeu("{status}", "{motivo}"));
    modelos.push_back(recusado("{status}"));
    modelos.push_back(texto_sem_conexao("{erro}"));
    return nucleo::Json{{"erros", erros},
                        {"modelos", modelos},
                        {"motivos", nucleo::Json{std::string(kMotivoLimite), std::string(kMotivoChaveInvalida),
                                                 std::string(kMotivoApiDesativada)}}};
}

}  // namespace trelvo::servicos
