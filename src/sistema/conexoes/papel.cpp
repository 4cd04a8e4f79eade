#include "sistema/conexoes/papel.hpp"

#include <system_error>

#include "nucleo/codificacao.hpp"
#include "nucleo/log.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/utilidades.hpp"

#ifndef TRELVO_HOST_DAS_FOTOS
#error "TRELVO_HOST_DAS_FOTOS: the photo service's image host is a build setting"
#endif

namespace trelvo::sistema {

std::string_view host_das_fotos() { return TRELVO_HOST_DAS_FOTOS; }

bool url_do_host(std::string_view url, std::string_view host) {
    const auto h = nucleo::host_da_url(url);
    return h && nucleo::iguais_sem_caixa_ascii(*h, host);
}

PapelDeParede::PapelDeParede(nucleo::AgenteHttp& agente, std::shared_ptr<plataforma::FundoDeTela> fundo,
                             std::function<std::optional<std::filesystem::path>()> pasta_de_dados, std::string host)
    : agente_(agente), fundo_(std::move(fundo)), pasta_de_dados_(std::move(pasta_de_dados)), host_(std::move(host)) {}

nucleo::Resultado<std::string> PapelDeParede::baixar_foto_do_papel(std::string_view url, std::size_t limite) {
    if (!url_do_host(url, host_)) return nucleo::erro(std::string(kImagemForaDoServico));
    nucleo::PedidoHttp p;
    p.url = std::string(url);
    // A larger body is refused, not used cut short.
    p.max_corpo = limite;
    const std::string host = host_;
    p.permitir_redirecionamento = [host](std::string_view destino) { return url_do_host(destino, host); };
    nucleo::ResultadoHttp r = agente_.executar(p);
    if (r) return std::move(r.resposta().corpo);
    const nucleo::ErroHttp& e = r.erro();
    switch (e.tipo) {
        case nucleo::ErroHttp::Tipo::recusado:
            return nucleo::erro(std::string(kImagemForaDoServico));
        case nucleo::ErroHttp::Tipo::grande_demais:
            return nucleo::erro("download falhou (imagem maior que " + std::to_string(limite) + " bytes)");
        case nucleo::ErroHttp::Tipo::status:
            return nucleo::erro("download falhou (" + e.descricao + ")");
        default:
            return nucleo::erro("sem conexão (" + e.descricao + ")");
    }
}

nucleo::Status PapelDeParede::aplicar_papel_de_parede(std::string_view url) {
    auto bytes = baixar_foto_do_papel(url, kLimitePapel);
    if (!bytes) return bytes.falha();
    const auto pasta = pasta_de_dados_();
    if (!pasta) return nucleo::erro("pasta de dados indisponível");
    (void)nucleo::criar_pastas(*pasta);  // the write below reports a failure
    const std::filesystem::path arquivo = *pasta / kArquivoDoPapel;
    std::lock_guard lk(aplicando_);
    if (const nucleo::Status s = nucleo::gravar_arquivo_atomico(arquivo, *bytes); !s) return s;
    if (const nucleo::Status s = fundo_->definir(arquivo.string()); !s) return s;
    nucleo::registrar_log("info", "papel", "papel de parede trocado");
    return {};
}

nucleo::Resultado<std::string> PapelDeParede::miniatura_do_papel(std::string_view url) {
    auto bytes = baixar_foto_do_papel(url, kLimiteMiniatura);
    if (!bytes) return bytes.falha();
    return "data:image/jpeg;base64," + nucleo::base64(*bytes);
}

}  // namespace trelvo::sistema
