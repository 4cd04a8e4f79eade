#pragma once
// The C library's locale of a Brazilian desktop (decimal comma), as the program
// runs once GTK has read the environment; restored when the object goes.
#include <clocale>
#include <string>

namespace trelvo::teste {

class NumerosEmPortugues {
public:
    NumerosEmPortugues() : anterior_(std::setlocale(LC_ALL, nullptr)) {
        // Windows names its locales otherwise.
        for (const char* nome : {"pt_BR.UTF-8", "pt-BR", "Portuguese_Brazil.1252"})
            if (!ativo_) ativo_ = std::setlocale(LC_ALL, nome) != nullptr;
    }
    ~NumerosEmPortugues() { std::setlocale(LC_ALL, anterior_.c_str()); }
    NumerosEmPortugues(const NumerosEmPortugues&) = delete;
    NumerosEmPortugues& operator=(const NumerosEmPortugues&) = delete;

    // False when the machine lacks the locale (scripts/instalar generates it).
    bool ativo() const { return ativo_; }

private:
    std::string anterior_;
    bool ativo_ = false;
};

}  // namespace trelvo::teste
