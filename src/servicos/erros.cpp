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

nucleo::Json catalogo_de_erros() {
    struct Linha {
        std::string texto;
        const char* origem;
        const char* tipo;
    };
    const Linha linhas[] = {
        {std::string(kInformeUrlOuSegredo), "widget_http", "consulta"},
        {std::string(kEnderecoNaoInformado), "widget_http", "consulta"},
        {std::string(kPrecisaHttps), "widget_http", "consulta"},
        {std::string(kEnderecoInvalido), "widget_http", "consulta"},
        {std::string(kEnderecoNaoPermitido), "widget_http", "consulta"},
        {std::string(kContaNaoConectada), "widget_http", "credencial"},
        {std::string(kSemConexao), "widget_http", "rede"},
        {texto_sem_conexao("tempo esgotado"), "widget_http", "rede"},
        {std::string(kRespostaInesperada304), "widget_http", "consulta"},
        {std::string(kRespostaInvalida), "widget_http", "consulta"},
        {texto_servidor_respondeu(400), "widget_http", "consulta"},
        {texto_servidor_respondeu(401), "widget_http", "credencial"},
        {texto_servidor_respondeu(402), "widget_http", "consulta"},
        {texto_servidor_respondeu(403), "widget_http", "permissao"},
        {texto_servidor_respondeu(404), "widget_http", "recurso"},
        {texto_servidor_respondeu(429), "widget_http", "limite"},
        {texto_servidor_respondeu(500), "widget_http", "servico"},
        {texto_servidor_respondeu(503), "widget_http", "servico"},
        {texto_servidor_respondeu(400, kMotivoChaveInvalida), "widget_http", "credencial"},
        {texto_servidor_respondeu(403, kMotivoChaveInvalida), "widget_http", "credencial"},
        {texto_servidor_respondeu(400, kMotivoApiDesativada), "widget_http", "permissao"},
        {texto_servidor_respondeu(403, kMotivoApiDesativada), "widget_http", "permissao"},
        {texto_servidor_respondeu(400, kMotivoLimite), "widget_http", "limite"},
        {texto_servidor_respondeu(403, kMotivoLimite), "widget_http", "limite"},
        {std::string(kContaExpirou), "oauth", "credencial"},
        {std::string(kSemToken), "oauth", "consulta"},
        {std::string(kWidgetSemLogin), "oauth", "consulta"},
        {std::string(kContasIndisponiveis), "oauth", "consulta"},
        {texto_recusado(400), "oauth", "credencial"},
        {texto_recusado(401), "oauth", "credencial"},
        {texto_recusado(403), "oauth", "credencial"},
        {std::string(kNomeDeSegredoInvalido), "segredos", "consulta"},
        {std::string(kPaginaNaoReconhecida), "paginas", "consulta"},
    };
    nucleo::Json erros = nucleo::Json::array();
    for (const auto& l : linhas)
        erros.push_back(nucleo::Json{{"texto", l.texto}, {"origem", l.origem}, {"tipo", l.tipo}});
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
