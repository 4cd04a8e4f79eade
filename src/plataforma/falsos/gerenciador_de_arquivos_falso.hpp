#pragma once
// A file manager for tests: records every file it was asked to show and
// answers what the test sets.
#include <mutex>
#include <vector>

#include "plataforma/gerenciador_de_arquivos.hpp"

namespace trelvo::plataforma {

class GerenciadorDeArquivosFalso final : public GerenciadorDeArquivos {
public:
    nucleo::Status mostrar_arquivo(const std::filesystem::path& arquivo) override {
        std::lock_guard lk(m_);
        pedidos.push_back(arquivo);
        return resposta;
    }
    std::vector<std::filesystem::path> pedidos;
    nucleo::Status resposta = nucleo::Status::sucesso();

private:
    std::mutex m_;
};

}  // namespace trelvo::plataforma
