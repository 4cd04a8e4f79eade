#pragma once
// Every host the online side reaches or opens: the hosts each widget may
// read, the pages the browser may open, and the sign-in endpoints. These are
// settings; the paths and queries that go with them are fixed in the code
// that uses them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvo::servicos {

// The hosts one widget's reads may go to.
struct HostsDeWidget {
    std::string widget;
    std::vector<std::string> hosts;
};

// One connected-account service: its built-in public client identifier
// (empty when none), its authorize URL with the fixed query, and its token
// endpoint (none: the relay exchanges and refreshes the tokens).
struct ProvedorOauth {
    std::string widget;
    std::string cliente;
    std::string autorizacao;
    std::optional<std::string> token;
};

struct EnderecosServicos {
    std::vector<HostsDeWidget> hosts_por_widget;
    std::vector<std::string> paginas_permitidas;  // lower case
    std::string host_github;                      // GitHub's API host, for the read labels
    // The store platform's shop domain: a shop's admin host is its name, a
    // dot and this.
    std::string dominio_shopify;
    std::vector<ProvedorOauth> provedores;
    // The relay's base URL ("https://<host>/functions/v1/oauth"); empty when
    // this build has none.
    std::string intermediario;
};

// The endpoints of the real services; the built-in client identifiers and
// the relay host are build settings.
EnderecosServicos enderecos_padrao();

// ASCII letters compared without case; widget ids exactly.
bool host_permitido(const EnderecosServicos& e, std::string_view widget, std::string_view host);

const ProvedorOauth* provedor_do_widget(const EnderecosServicos& e, std::string_view widget);

}  // namespace trelvo::servicos
