#pragma once
// A user of the program run in the test's process.
#include <gtest/gtest.h>

#include <filesystem>

#include "ferramentas/apoio.hpp"

namespace teste {

// Private user folders, a settings file that has already answered the first
// start, and the program's log printed when the test fails.
class UsuarioDoPrograma {
public:
    UsuarioDoPrograma() {
        usar_pastas_do_usuario(*tmp_);
        escrever_arquivo(dados_ / "config.json", R"({"consentimentoRespondido": true, "boasVindasConcluida": true})");
    }
    const std::filesystem::path& raiz() const { return *tmp_; }
    const std::filesystem::path& dados() const { return dados_; }

private:
    PastaTemporaria tmp_;
    std::filesystem::path dados_ = *tmp_ / "Trelvo";
    LogSeFalhar<bool (*)()> log_{dados_ / "trelvo.log", +[] { return ::testing::Test::HasFailure(); }};
};

}  // namespace teste
