#pragma once

namespace trelvo::nucleo {

template <typename Ler>
ProxyDoAmbiente proxy_do_ambiente(Ler ler) {
    ProxyDoAmbiente p;
    for (const char* nome : {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"}) {
        std::optional<std::string> v = ler(nome);
        if (v && endereco_de_proxy_valido(*v)) {
            p.proxy = *v;
            break;
        }
    }
    for (const char* nome : {"NO_PROXY", "no_proxy"}) {
        std::optional<std::string> v = ler(nome);
        if (v && !v->empty()) {
            p.sem_proxy = *v;
            break;
        }
    }
    return p;
}

}  // namespace trelvo::nucleo
