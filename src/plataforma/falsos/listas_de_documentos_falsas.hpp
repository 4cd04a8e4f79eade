#pragma once
// Document lists for tests: answers what the test sets and records every
// read and every opening.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/documentos_do_app.hpp"

namespace trelvo::plataforma {

class ListasDeDocumentosFalsas final : public ListasDeDocumentos {
public:
    struct Abertura {
        std::filesystem::path caminho;
        std::string app;
    };

    nucleo::Resultado<DocumentosDoApp> ler(std::string_view app, std::string_view exe) override {
        std::lock_guard lk(m_);
        leituras.emplace_back(std::string(app), std::string(exe));
        if (falha) return nucleo::erro(*falha);
        return documentos;
    }
    nucleo::Status abrir(const std::filesystem::path& caminho, std::string_view app) override {
        std::lock_guard lk(m_);
        aberturas.push_back({caminho, std::string(app)});
        return resposta_ao_abrir;
    }

    DocumentosDoApp documentos;
    std::optional<std::string> falha;
    nucleo::Status resposta_ao_abrir = nucleo::Status::sucesso();
    std::vector<std::pair<std::string, std::string>> leituras;  // (app, exe)
    std::vector<Abertura> aberturas;

private:
    std::mutex m_;
};

}  // namespace trelvo::plataforma
