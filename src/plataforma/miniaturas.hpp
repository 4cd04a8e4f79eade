#pragma once
// Live images of other programs' windows drawn inside a panel window, each
// in a rectangle of the panel. Portable; on X11 it needs a compositing
// manager (XComposite window pixmaps scaled with XRender).
#include <cstdint>
#include <functional>
#include <optional>

#include "nucleo/log.hpp"
#include "plataforma/janelas_atalho.hpp"

namespace trelvo::plataforma {

struct RetanguloMiniatura {
    std::int32_t esquerda = 0, topo = 0, direita = 0, base = 0;
    friend bool operator==(const RetanguloMiniatura&, const RetanguloMiniatura&) = default;
};

struct TamanhoDaFonte {
    std::int32_t largura = 0, altura = 0;
};

class MiniaturasDoSistema {
public:
    using Registro = std::uint64_t;
    virtual ~MiniaturasDoSistema() = default;
    // A thumbnail of `fonte` inside the window `destino`; none on failure.
    virtual std::optional<Registro> registrar(std::uint64_t destino, nucleo::IdJanela fonte) = 0;
    virtual std::optional<TamanhoDaFonte> tamanho_da_fonte(Registro r) = 0;
    // Shows it over that rectangle of the destination; false when refused.
    virtual bool mostrar(Registro r, const RetanguloMiniatura& onde) = 0;
    virtual void descartar(Registro r) = 0;
    // Told, on the facility's own thread and with none of its locks held,
    // that a source window changed size: its picture goes on showing,
    // stretched over the old rectangle, until `mostrar` places it again.
    // An empty function stops the calls; once set to empty, no call is
    // running or will start.
    virtual void ao_mudar_de_tamanho(std::function<void(Registro)> f) = 0;
    // Stops the facility's work and releases every thumbnail; from then on
    // every registration fails. The exit calls it before the process ends.
    virtual void encerrar() = 0;
};

// Where thumbnails cannot be drawn: every registration fails, reported
// once at level "aviso"; the panel's boxes stay empty.
class MiniaturasIndisponiveis final : public MiniaturasDoSistema {
public:
    std::optional<Registro> registrar(std::uint64_t, nucleo::IdJanela) override {
        nucleo::registrar_aviso_uma_vez("miniaturas", "janelas", "miniaturas das janelas indisponiveis neste sistema");
        return std::nullopt;
    }
    std::optional<TamanhoDaFonte> tamanho_da_fonte(Registro) override { return std::nullopt; }
    bool mostrar(Registro, const RetanguloMiniatura&) override { return false; }
    void descartar(Registro) override {}
    void ao_mudar_de_tamanho(std::function<void(Registro)>) override {}
    void encerrar() override {}
};

}  // namespace trelvo::plataforma
