#include "plataforma/libsecret/cofre_libsecret.hpp"

#include <libsecret/secret.h>

#include <string>

#include "nucleo/log.hpp"
#include "plataforma/linux/cofre_em_arquivo.hpp"

namespace trelvo::plataforma {

namespace {

const SecretSchema* esquema_de(const char* nome) {
    static const SecretSchema segredos = {"app.trelvo.Segredo",
                                          SECRET_SCHEMA_NONE,
                                          {
                                              {"widget", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                              {"nome", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                              {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          },
                                          0,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr};
    static const SecretSchema chaves = {"app.trelvo.Chave",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"widget", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"nome", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return std::string_view(nome) == "app.trelvo.Chave" ? &chaves : &segredos;
}

// The service's message with trailing white space removed. It is in the
// service's language, often not the user's: a failure carries it for the log
// with the kind chaveiro, and the page words it itself.
std::string mensagem(GError* e) {
    std::string m = e && e->message ? e->message : "falha no chaveiro do sistema";
    while (!m.empty() && (m.back() == ' ' || m.back() == '\n' || m.back() == '\r' || m.back() == '\t')) m.pop_back();
    return m;
}

class CofreLibsecret final : public Cofre {
public:
    CofreLibsecret(const SecretSchema* esquema, std::string prefixo)
        : esquema_(esquema), prefixo_(std::move(prefixo)) {}

    std::optional<std::string> ler(std::string_view widget, std::string_view nome) override {
        const std::string w(widget), n(nome);
        GError* e = nullptr;
        SecretValue* v =
            secret_password_lookup_binary_sync(esquema_, nullptr, &e, "widget", w.c_str(), "nome", n.c_str(), nullptr);
        if (e) {
            // A missing service is a missing facility: said once, then every
            // secret simply reads as absent.
            nucleo::registrar_aviso_uma_vez("chaveiro", "segredos", "chaveiro do sistema indisponível: " + mensagem(e));
            g_error_free(e);
            if (v) secret_value_unref(v);
            return std::nullopt;
        }
        if (!v) return std::nullopt;
        gsize tamanho = 0;
        const gchar* dados = secret_value_get(v, &tamanho);
        std::string r = dados ? std::string(dados, tamanho) : std::string();
        secret_value_unref(v);
        return r;
    }

    nucleo::Status gravar(std::string_view widget, std::string_view nome, std::string_view valor) override {
        const std::string w(widget), n(nome);
        const std::string rotulo = prefixo_ + w + "/" + n;
        SecretValue* v = secret_value_new(valor.data(), static_cast<gssize>(valor.size()), "text/plain");
        GError* e = nullptr;
        const gboolean ok =
            secret_password_store_binary_sync(esquema_, SECRET_COLLECTION_DEFAULT, rotulo.c_str(), v, nullptr, &e,
                                              "widget", w.c_str(), "nome", n.c_str(), nullptr);
        secret_value_unref(v);
        if (!ok || e) {
            std::string m = mensagem(e);
            if (e) g_error_free(e);
            return nucleo::erro(std::move(m), nucleo::TipoDeErro::chaveiro);
        }
        return nucleo::Status::sucesso();
    }

    nucleo::Status apagar(std::string_view widget, std::string_view nome) override {
        const std::string w(widget), n(nome);
        GError* e = nullptr;
        secret_password_clear_sync(esquema_, nullptr, &e, "widget", w.c_str(), "nome", n.c_str(), nullptr);
        if (e) {
            std::string m = mensagem(e);
            g_error_free(e);
            return nucleo::erro(std::move(m), nucleo::TipoDeErro::chaveiro);
        }
        return nucleo::Status::sucesso();
    }

private:
    const SecretSchema* esquema_;
    std::string prefixo_;
};

}  // namespace

std::shared_ptr<Cofre> criar_cofre_libsecret() {
    return std::make_shared<CofreLibsecret>(esquema_de("app.trelvo.Segredo"), "Trelvo/");
}

std::shared_ptr<Cofre> criar_cofre_de_chaves_libsecret() {
    return std::make_shared<CofreLibsecret>(esquema_de("app.trelvo.Chave"), "Trelvo (chave)/");
}

std::shared_ptr<Cofre> criar_cofre_de_chaves(std::filesystem::path pasta) {
    return cofre_com_reserva(criar_cofre_de_chaves_libsecret(), criar_cofre_em_arquivos(std::move(pasta)), "chaves",
                             "sem chaveiro do sistema: as chaves dos avisos ficam em arquivos só do usuário na pasta "
                             "de dados");
}

}  // namespace trelvo::plataforma
