#pragma once
// The low-level keyboard hook that catches the Windows key and its digit
// shortcuts. Linux has no such hook for one program: the implementation there
// reports itself unavailable and the shortcuts stay off.
#include <string>

namespace trelvo::plataforma {

class GanchoTeclado {
public:
    virtual ~GanchoTeclado() = default;
    // Installs the hook for the calling thread; an error text when refused.
    virtual bool instalar(std::string& erro) = 0;
    virtual void remover() = 0;
};

class GanchoTecladoIndisponivel final : public GanchoTeclado {
public:
    bool instalar(std::string& erro) override {
        erro = "gancho de teclado indisponível neste sistema";
        return false;
    }
    void remover() override {}
};

}  // namespace trelvo::plataforma
