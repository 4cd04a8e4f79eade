#include "ferramentas/servidor_https.hpp"
#include "ferramentas/trabalhador.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <stdexcept>

namespace trelvo::teste {

namespace {

EVP_PKEY* nova_chave() {
    // What EVP_EC_gen expands to, without the macro's cast away from const.
    char curva[] = "P-256";
    EVP_PKEY* k = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curva);
    if (!k) throw std::runtime_error("EVP_PKEY_Q_keygen");
    return k;
}

X509* novo_certificado(EVP_PKEY* chave, const char* nome, X509* emissor, EVP_PKEY* chave_emissor, bool ca,
                       const std::vector<std::string>& hosts, long serie) {
    X509* x = X509_new();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serie);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 86400);
    X509_set_pubkey(x, chave);
    X509_NAME* n = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(nome), -1, -1, 0);
    X509_set_issuer_name(x, emissor ? X509_get_subject_name(emissor) : n);
    X509V3_CTX v3;
    X509V3_set_ctx(&v3, emissor ? emissor : x, x, nullptr, nullptr, 0);
    auto ext = [&](int nid, const std::string& valor) {
        X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &v3, nid, valor.c_str());
        if (e) {
            X509_add_ext(x, e, -1);
            X509_EXTENSION_free(e);
        }
    };
    if (ca) {
        ext(NID_basic_constraints, "critical,CA:TRUE");
        ext(NID_key_usage, "critical,keyCertSign,cRLSign");
        ext(NID_subject_key_identifier, "hash");
    } else {
        ext(NID_basic_constraints, "CA:FALSE");
        std::string san;
        for (const auto& h : hosts) san += (san.empty() ? "DNS:" : ",DNS:") + h;
        ext(NID_subject_alt_name, san);
        ext(NID_ext_key_usage, "serverAuth");
        ext(NID_authority_key_identifier, "keyid");
    }
    X509_sign(x, chave_emissor ? chave_emissor : chave, EVP_sha256());
    return x;
}

std::string pem(X509* x) {
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, x);
    char* d = nullptr;
    long n = BIO_get_mem_data(b, &d);
    std::string s(d, static_cast<std::size_t>(n));
    BIO_free(b);
    return s;
}

bool ler_ate(SSL* ssl, std::string& buf, const std::string& marca) {
    char tmp[4096];
    while (buf.find(marca) == std::string::npos) {
        int n = SSL_read(ssl, tmp, sizeof tmp);
        if (n <= 0) return false;
        buf.append(tmp, static_cast<std::size_t>(n));
        if (buf.size() > (1 << 22)) return false;
    }
    return true;
}

const char* motivo(int s) {
    switch (s) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

ServidorHttps::ServidorHttps(std::vector<std::string> hosts, Manipulador m)
    : hosts_(std::move(hosts)), manipulador_(std::move(m)) {
    // A client that gives up mid-answer must not kill the test process.
    std::signal(SIGPIPE, SIG_IGN);
    EVP_PKEY* chave_ca = nova_chave();
    X509* ca = novo_certificado(chave_ca, "Trelvo teste CA", nullptr, nullptr, true, {}, 1);
    EVP_PKEY* chave = nova_chave();
    X509* cert =
        novo_certificado(chave, hosts_.empty() ? "localhost" : hosts_[0].c_str(), ca, chave_ca, false, hosts_, 2);
    ca_pem_ = pem(ca);

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx, cert);
    SSL_CTX_add1_chain_cert(ctx, ca);
    SSL_CTX_use_PrivateKey(ctx, chave);
    ctx_ = ctx;
    X509_free(cert);
    X509_free(ca);
    EVP_PKEY_free(chave);
    EVP_PKEY_free(chave_ca);

    escuta_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int um = 1;
    setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escuta_, 64) != 0)
        throw std::runtime_error("servidor de teste: bind/listen");
    socklen_t t = sizeof a;
    getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &t);
    porta_ = ntohs(a.sin_port);
    ::teste::iniciar_ou_lancar(thread_, [this] { aceitar(); });
}

ServidorHttps::~ServidorHttps() {
    parar_ = true;
    ::shutdown(escuta_, SHUT_RDWR);
    thread_.parar();
    ::close(escuta_);
    atendimentos_.parar_e_juntar();
    SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

std::vector<std::string> ServidorHttps::conectar_a() const {
    std::vector<std::string> v;
    for (const auto& h : hosts_) v.push_back(h + ":443:127.0.0.1:" + std::to_string(porta_));
    return v;
}

std::vector<PedidoRecebido> ServidorHttps::pedidos() const {
    std::lock_guard lk(m_);
    return pedidos_;
}

void ServidorHttps::aceitar() {
    while (!parar_) {
        pollfd p{escuta_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        int fd = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        if (!atendimentos_.iniciar("atendimento", "teste", [this, fd] { atender(fd); })) ::close(fd);
    }
}

void ServidorHttps::atender(int fd) {
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
        std::string buf;
        if (ler_ate(ssl, buf, "\r\n\r\n")) {
            PedidoRecebido p;
            const auto fim_cab = buf.find("\r\n\r\n");
            std::string cab = buf.substr(0, fim_cab);
            std::string resto = buf.substr(fim_cab + 4);
            auto fim_linha = cab.find("\r\n");
            std::string primeira = cab.substr(0, fim_linha);
            auto e1 = primeira.find(' ');
            auto e2 = primeira.find(' ', e1 + 1);
            p.metodo = primeira.substr(0, e1);
            p.alvo = primeira.substr(e1 + 1, e2 - e1 - 1);
            std::size_t pos = fim_linha == std::string::npos ? cab.size() : fim_linha + 2;
            while (pos < cab.size()) {
                auto fim = cab.find("\r\n", pos);
                if (fim == std::string::npos) fim = cab.size();
                std::string l = cab.substr(pos, fim - pos);
                auto dp = l.find(':');
                if (dp != std::string::npos) {
                    std::string n = l.substr(0, dp);
                    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    std::string v = l.substr(dp + 1);
                    while (!v.empty() && v.front() == ' ') v.erase(0, 1);
                    p.cabecalhos[n] = v;
                }
                pos = fim + 2;
            }
            p.host = p.cabecalhos.count("host") ? p.cabecalhos["host"] : "";
            std::size_t tamanho = p.cabecalhos.count("content-length") ? std::stoul(p.cabecalhos["content-length"]) : 0;
            if (p.cabecalhos.count("expect")) {
                const std::string cont = "HTTP/1.1 100 Continue\r\n\r\n";
                SSL_write(ssl, cont.data(), static_cast<int>(cont.size()));
            }
            char tmp[4096];
            while (resto.size() < tamanho) {
                int n = SSL_read(ssl, tmp, sizeof tmp);
                if (n <= 0) break;
                resto.append(tmp, static_cast<std::size_t>(n));
            }
            p.corpo = resto.substr(0, tamanho);
            {
                std::lock_guard lk(m_);
                pedidos_.push_back(p);
            }
            RespostaTeste r = manipulador_(p);
            auto ate = std::chrono::steady_clock::now() + r.atraso;
            while (std::chrono::steady_clock::now() < ate && !parar_)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::string saida = "HTTP/1.1 " + std::to_string(r.status) + " " + motivo(r.status) + "\r\n";
            for (const auto& [n, v] : r.cabecalhos) saida += n + ": " + v + "\r\n";
            saida += "Content-Length: " + std::to_string(r.tamanho_anunciado.value_or(r.corpo.size())) +
                     "\r\nConnection: close\r\n\r\n" + r.corpo;
            SSL_write(ssl, saida.data(), static_cast<int>(saida.size()));
        }
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ::close(fd);
}

}  // namespace trelvo::teste
