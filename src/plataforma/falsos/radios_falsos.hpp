#pragma once
// Scriptable radios, connection, settings pages and wallpaper for tests.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/radios.hpp"

namespace trelvo::plataforma {

class RadiosFalsos final : public Radios {
public:
    std::vector<Radio> radios;
    bool acesso = true;
    int pedidos_de_acesso = 0;
    // By radio index: the error text of its switch.
    std::vector<std::pair<std::uint32_t, std::string>> falhas;
    std::vector<std::pair<std::uint32_t, bool>> trocas;

    std::vector<Radio> listar() override {
        std::lock_guard lk(m_);
        return radios;
    }
    bool pedir_acesso() override {
        std::lock_guard lk(m_);
        ++pedidos_de_acesso;
        return acesso;
    }
    nucleo::Status definir(const Radio& r, bool ligar) override {
        std::lock_guard lk(m_);
        for (const auto& [i, texto] : falhas)
            if (i == r.indice) return nucleo::erro(texto);
        trocas.emplace_back(r.indice, ligar);
        for (auto& x : radios)
            if (x.indice == r.indice && x.estado != EstadoDeRadio::desativado)
                x.estado = ligar ? EstadoDeRadio::ligado : EstadoDeRadio::desligado;
        return {};
    }

private:
    std::mutex m_;
};

class RedeFalsa final : public Rede {
public:
    std::optional<PerfilDeRede> perfil;
    std::optional<PerfilDeRede> perfil_de_internet() override { return perfil; }
};

class AjustesFalsos final : public AjustesDoSistema {
public:
    std::vector<std::string> abertas;
    std::optional<std::string> falha;
    nucleo::Status abrir(std::string_view pagina) override {
        abertas.emplace_back(pagina);
        if (falha) return nucleo::erro(*falha);
        return {};
    }
};

class FundoFalso final : public FundoDeTela {
public:
    std::vector<std::string> definidos;
    std::optional<std::string> falha;
    nucleo::Status definir(const std::string& caminho) override {
        if (falha) return nucleo::erro(*falha);
        definidos.push_back(caminho);
        return {};
    }
};

}  // namespace trelvo::plataforma
