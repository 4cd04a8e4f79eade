#pragma once
// The desktop as the bar sees it: the application-bar shell, the bar's own
// window and the other top-level windows. Portable interfaces only; the X11
// implementation lives in plataforma/x11 and the fakes beside this file.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nucleo/janela.hpp"

namespace trelvo::plataforma {

// Edges, right and bottom exclusive.
struct Retangulo {
    std::int32_t esquerda = 0, topo = 0, direita = 0, base = 0;
    std::int32_t largura() const { return direita - esquerda; }
    std::int32_t altura() const { return base - topo; }
    friend bool operator==(const Retangulo&, const Retangulo&) = default;
};

// Origin and size.
struct Caixa {
    std::int32_t x = 0, y = 0, largura = 0, altura = 0;
    Retangulo bordas() const { return {x, y, x + largura, y + altura}; }
    friend bool operator==(const Caixa&, const Caixa&) = default;
};

struct Ponto {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const Ponto&, const Ponto&) = default;
};

// Positive area on both axes.
inline bool sobrepoe(const Retangulo& a, const Retangulo& b) {
    const auto esq = a.esquerda > b.esquerda ? a.esquerda : b.esquerda;
    const auto dir = a.direita < b.direita ? a.direita : b.direita;
    const auto top = a.topo > b.topo ? a.topo : b.topo;
    const auto bas = a.base < b.base ? a.base : b.base;
    return esq < dir && top < bas;
}

// The monitor sharing the largest area with r; none when r overlaps none of them.
inline std::optional<Retangulo> monitor_de_maior_area(const Retangulo& r, const std::vector<Retangulo>& monitores) {
    std::optional<Retangulo> melhor;
    long long maior = 0;
    for (const auto& m : monitores) {
        const long long l = std::min(r.direita, m.direita) - std::max(r.esquerda, m.esquerda);
        const long long a = std::min(r.base, m.base) - std::max(r.topo, m.topo);
        if (l > 0 && a > 0 && l * a > maior) {
            maior = l * a;
            melhor = m;
        }
    }
    return melhor;
}

// Edges of the application-bar record.
inline constexpr std::uint32_t kBordaTopo = 1;  // ABE_TOP
inline constexpr std::uint32_t kBordaBase = 3;  // ABE_BOTTOM

// The record exchanged with the shell: the bar window, the edge and the rectangle.
struct RegistroAppbar {
    nucleo::IdJanela janela = 0;
    std::uint32_t borda = 0;
    Retangulo retangulo;
};

// The application-bar shell. Proposals come back adjusted in place; answers
// are ignored by the bar, as the shell's own results are advisory.
class ShellAppbar {
public:
    virtual ~ShellAppbar() = default;
    virtual void nova(const RegistroAppbar& r) = 0;
    virtual void consultar_posicao(RegistroAppbar& r) = 0;
    virtual void definir_posicao(RegistroAppbar& r) = 0;
    virtual void posicao_da_janela_mudou(nucleo::IdJanela janela) = 0;
    virtual void remover(nucleo::IdJanela janela) = 0;
};

// What the placement does to the bar window itself.
class JanelaDaBarra {
public:
    virtual ~JanelaDaBarra() = default;
    // Dots per inch of the window; 0 when unknown.
    virtual std::int32_t dpi(nucleo::IdJanela janela) = 0;
    // The primary monitor in physical pixels; its origin may not be (0, 0).
    virtual Retangulo tela_primaria() = 0;
    virtual void ocultar(nucleo::IdJanela janela) = 0;
    virtual void mostrar_sem_ativar(nucleo::IdJanela janela) = 0;
    // Above every other window, without taking focus. False when refused.
    virtual bool mover_por_cima(nucleo::IdJanela janela, const Caixa& c) = 0;
    virtual bool arredondar_cantos(nucleo::IdJanela janela, bool redondos) = 0;
    // Marks the window as a dock (before it is first shown) and keeps it off
    // the task list.
    virtual void marcar_como_barra(nucleo::IdJanela janela) = 0;
    // A process-wide message identifier for a name (the same name, the same
    // value); 0 when registration fails.
    virtual std::uint32_t registrar_mensagem(const std::string& nome) = 0;
    // Starts delivering other windows' activations and attention requests to
    // the bar window.
    virtual void registrar_gancho_do_shell(nucleo::IdJanela janela) = 0;
};

// A top-level window as the watchers read it.
struct InfoJanela {
    nucleo::IdJanela id = 0;
    bool visivel = false;
    bool minimizada = false;
    bool maximizada = false;
    bool encoberta = false;  // on another virtual desktop
    std::uint32_t pid = 0;
    std::string classe;
    bool area_de_trabalho = false;       // the desktop itself (icons and wallpaper), never an application
    std::optional<Retangulo> moldura;    // frame bounds, decorations included
    std::optional<Retangulo> retangulo;  // plain window rectangle
};

// What the window system tells the bar window; the bar translates it into its
// own events (barra::EventoDaBarra).
struct EventoDaAreaDeTrabalho {
    enum class Tipo {
        mensagem,      // a registered message (registrar_mensagem) sent to the bar window: id
        ativada,       // another window became active: janela
        atencao,       // a window asks for attention: janela
        tela_mudou,    // monitors or resolution
        escala_mudou,  // scale factor
        fim_de_sessao,
        janela_moveu,      // the bar window was moved or resized: caixa
        reservas_mudaram,  // another window's reserved edges came, went or changed
    };
    EventoDaAreaDeTrabalho() = default;
    EventoDaAreaDeTrabalho(Tipo t) : tipo(t) {}
    Tipo tipo = Tipo::mensagem;
    std::uint32_t id = 0;
    nucleo::IdJanela janela = 0;
    Caixa caixa;
    // janela_moveu: which of the bar's own requests the reading came after
    // (the listener's count), so that a reading overtaken by a newer request
    // can be told apart.
    std::uint64_t geracao = 0;
};

// Read-only view of the desktop, safe to use from one worker thread.
class AreaDeTrabalho {
public:
    virtual ~AreaDeTrabalho() = default;
    virtual std::optional<nucleo::IdJanela> janela_em_frente() = 0;
    virtual std::optional<InfoJanela> info(nucleo::IdJanela janela) = 0;
    // Top-level windows, topmost first.
    virtual std::vector<InfoJanela> janelas_de_cima_para_baixo() = 0;
    // The monitor the window is on; none when it is on none.
    virtual std::optional<Retangulo> monitor_da_janela(nucleo::IdJanela janela) = 0;
    virtual Retangulo monitor_primario() = 0;
    // Full image path of a process; empty when it cannot be read.
    virtual std::string caminho_do_processo(std::uint32_t pid) = 0;
    virtual std::optional<Ponto> ponteiro() = 0;
    virtual std::uint32_t pid_proprio() = 0;

    // The view's notices of change, for a caller that reads again only when
    // something changed: a descriptor that becomes readable when the server
    // sent something (-1: this view has no notices and is read on a period),
    // and the intake of what arrived, true when a notice made something the
    // view answers stale (a notice of nothing it answers gives false).
    virtual int descritor_de_avisos() { return -1; }
    virtual bool tomar_avisos() { return false; }
};

}  // namespace trelvo::plataforma
