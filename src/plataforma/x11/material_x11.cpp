#include "plataforma/x11/material_x11.hpp"

#include <string>

#include "plataforma/x11/x11_comum.hpp"

namespace trelvo::plataforma::x11 {

namespace {

class MaterialX11 final : public plataforma::MaterialDaJanela {
public:
    explicit MaterialX11(nucleo::IdJanela j) : janela_(j) {}

    bool aplicar(bool ligar) override {
        if (!ligar) return true;
        Conexao c;
        if (!c) return false;
        Display* d = c.get();
        const std::string selecao = "_NET_WM_CM_S" + std::to_string(DefaultScreen(d));
        if (XGetSelectionOwner(d, atomo(d, selecao.c_str())) == None) return false;
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, static_cast<Window>(janela_), &a)) return false;
        return a.depth == 32;
    }

private:
    nucleo::IdJanela janela_;
};

}  // namespace

std::unique_ptr<plataforma::MaterialDaJanela> criar_material_x11(nucleo::IdJanela janela) {
    return std::make_unique<MaterialX11>(janela);
}

}  // namespace trelvo::plataforma::x11
