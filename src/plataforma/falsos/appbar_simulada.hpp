#pragma once
// A stand-in for the application-bar shell, for tests: it keeps the
// registered bars and the taskbar, pushes proposals clear of them, queues the
// notices a real shell would send and logs every call.
#include <map>
#include <string>
#include <vector>

#include "plataforma/area_de_trabalho.hpp"

namespace trelvo::plataforma {

class AppbarSimulada final : public ShellAppbar {
public:
    // A notice sent to a bar window: the other bars' reservations changed.
    struct Aviso {
        enum class Tipo { reservas_mudaram };
        nucleo::IdJanela janela = 0;
        Tipo tipo = Tipo::reservas_mudaram;
    };

    explicit AppbarSimulada(Retangulo tela = {0, 0, 1920, 1080}) : tela_(tela) {}

    // The Windows taskbar: its edge, thickness and auto-hide; thickness 0
    // means no taskbar.
    void definir_barra_de_tarefas(std::uint32_t borda, std::int32_t espessura, bool auto_ocultar = false);
    void definir_tela(Retangulo tela) { tela_ = tela; }

    void nova(const RegistroAppbar& r) override;
    void consultar_posicao(RegistroAppbar& r) override;
    void definir_posicao(RegistroAppbar& r) override;
    void posicao_da_janela_mudou(nucleo::IdJanela janela) override;
    void remover(nucleo::IdJanela janela) override;

    bool registrada(nucleo::IdJanela janela) const { return barras_.count(janela) != 0; }
    // The reservation a bar holds; an empty rectangle before its first
    // position.
    Retangulo reserva(nucleo::IdJanela janela) const;
    // The screen minus every reservation and the taskbar (when not hidden).
    Retangulo area_de_trabalho() const;

    std::vector<std::string> chamadas;
    std::vector<Aviso> avisos;

private:
    struct Barra {
        std::uint32_t borda = 0;
        Retangulo retangulo;
        bool posicionada = false;
        std::uint64_t ordem = 0;
    };
    void ajustar(nucleo::IdJanela janela, RegistroAppbar& r) const;
    void avisar_outras(nucleo::IdJanela exceto, Aviso::Tipo tipo);

    Retangulo tela_;
    std::uint32_t borda_tarefas_ = kBordaBase;
    std::int32_t espessura_tarefas_ = 48;
    bool tarefas_auto_ = false;
    std::map<nucleo::IdJanela, Barra> barras_;
    std::uint64_t proxima_ordem_ = 1;
};

}  // namespace trelvo::plataforma
