#pragma once
// Scriptable appearance, material and theme for tests.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/aparencia.hpp"

namespace trelvo::plataforma {

class AparenciaFalsa final : public AparenciaDoSistema {
public:
    std::optional<CoresDeDestaque> cores;
    std::optional<bool> efeito_transparencia;
    std::optional<std::string> falha_ao_acompanhar;
    std::function<void()> mudou;  // the subscribed handler, for the test to fire

    std::optional<CoresDeDestaque> cores_de_destaque() override { return cores; }
    std::optional<bool> transparencia() override { return efeito_transparencia; }
    nucleo::Status acompanhar(std::function<void()> f) override {
        if (falha_ao_acompanhar) return nucleo::erro(*falha_ao_acompanhar);
        mudou = std::move(f);
        return nucleo::Status::sucesso();
    }
};

class MaterialFalso final : public MaterialDaJanela {
public:
    bool aceita = true;
    std::vector<bool> pedidos;
    bool aplicar(bool ligar) override {
        pedidos.push_back(ligar);
        return aceita;
    }
};

// The two theme values as named stores, with a failure per value.
class TemaFalso final : public TemaDoSistema {
public:
    bool existe = true;
    bool so_leitura = false;
    EstadoDoTema valores;
    bool falha_apps = false, falha_sistema = false;
    int anuncios = 0;

    bool disponivel() override { return existe; }
    bool gravavel() override { return existe && !so_leitura; }
    nucleo::Status escrever_apps(bool escuro) override {
        if (falha_apps) return nucleo::erro("acesso negado");
        valores.apps_escuro = escuro;
        return nucleo::Status::sucesso();
    }
    nucleo::Status escrever_sistema(bool escuro) override {
        if (falha_sistema) return nucleo::erro("acesso negado");
        valores.sistema_escuro = escuro;
        return nucleo::Status::sucesso();
    }
    EstadoDoTema ler() override { return valores; }
    void anunciar() override { ++anuncios; }
};

}  // namespace trelvo::plataforma
