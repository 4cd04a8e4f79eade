#pragma once
// The pinned applications and open windows the bar shows (EstadoBarra), the
// rules that decide which windows get an entry and in what order, and the
// process-wide state the window-list watcher publishes for the commands.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "nucleo/despertador.hpp"
#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "plataforma/janelas.hpp"

namespace trelvo::janelas {

// An icon as a "data:image/png;base64," URL; none when no icon could be made.
using Icone = std::optional<std::string>;

struct Fixado {
    std::string nome;
    std::string atalho;  // what is launched
    std::string alvo;    // the program or file it points at; empty when unknown
    std::string app;     // the application identity; empty when none
    Icone icone;
    std::string classe;  // the class its windows carry, as its launcher says (not sent to the page)
    friend bool operator==(const Fixado&, const Fixado&) = default;
};

struct JanelaAberta {
    nucleo::IdJanela id = 0;
    std::string titulo;
    std::string exe;  // the owning process's image; empty when unknown
    std::string app;
    bool ativa = false;
    Icone icone;
    bool atencao = false;
    friend bool operator==(const JanelaAberta&, const JanelaAberta&) = default;
};

struct EstadoBarra {
    std::vector<Fixado> fixados;
    std::vector<JanelaAberta> janelas;
    // Why windows of the session are missing from the list (texto_da_falta);
    // none when nothing is known to be missing.
    std::optional<std::string> falta;
    // Same lengths, and every item equal field by field.
    friend bool operator==(const EstadoBarra&, const EstadoBarra&) = default;
};

// The page's records: {"fixados":[...],"janelas":[...]}, every field in its
// order, an absent icon as null.
constexpr auto campos_de(std::type_identity<Fixado>) {
    return nucleo::registro<Fixado>(
        "Fixado", nucleo::campo("nome", &Fixado::nome), nucleo::campo("atalho", &Fixado::atalho),
        nucleo::campo("alvo", &Fixado::alvo, "The program or file the pin points at; empty when unknown."),
        nucleo::campo("app", &Fixado::app, "The application identity; empty when none."),
        nucleo::campo("icone", &Fixado::icone, "A data: URL; null when no icon could be made."));
}
constexpr auto campos_de(std::type_identity<JanelaAberta>) {
    return nucleo::registro<JanelaAberta>(
        "JanelaAberta", nucleo::campo("id", &JanelaAberta::id), nucleo::campo("titulo", &JanelaAberta::titulo),
        nucleo::campo("exe", &JanelaAberta::exe, "The owning process's image; empty when unknown."),
        nucleo::campo("app", &JanelaAberta::app), nucleo::campo("ativa", &JanelaAberta::ativa),
        nucleo::campo("icone", &JanelaAberta::icone), nucleo::campo("atencao", &JanelaAberta::atencao));
}
constexpr auto campos_de(std::type_identity<EstadoBarra>) {
    return nucleo::registro<EstadoBarra>(
        "EstadoBarra", nucleo::campo("fixados", &EstadoBarra::fixados), nucleo::campo("janelas", &EstadoBarra::janelas),
        nucleo::campo("falta", &EstadoBarra::falta,
                      "Why windows are missing: \"extensao-gnome\" (the bar's GNOME Shell extension is not running), "
                      "\"extensao-gnome-nova\" (just installed: it loads after the next login), "
                      "\"lista-do-compositor\" (the Wayland compositor lists none of its own windows: only XWayland's "
                      "show); null when none."));
}
// The page's word for what the list lacks; none for nothing.
std::optional<std::string> texto_da_falta(plataforma::FaltaNaLista f);
void to_json(nucleo::Json& j, const Fixado& f);
void to_json(nucleo::Json& j, const JanelaAberta& a);
void to_json(nucleo::Json& j, const EstadoBarra& e);
// The record as compact text, any invalid UTF-8 replaced.
std::string serializar_estado_barra(const EstadoBarra& e);

// Whether a window gets an entry: shown, owned by no window, not a tool
// window (unless it also asks for an entry), titled, on the current
// desktop, and not one of this program's own windows.
bool janela_listavel(const plataforma::LeituraJanela& j, std::uint32_t pid_proprio);

// The longest title shown, in UTF-16 code units.
inline constexpr std::size_t kMaximoDoTitulo = 511;
// A window's text as the page gets it: valid UTF-8, at most 511 UTF-16 units.
std::string titulo_da_janela(std::string_view bruto);

// Stable: by the lower case of the executable (as UTF-8 bytes), then by id,
// so the windows of one program stay together in a steady order.
void ordenar_janelas(std::vector<JanelaAberta>& janelas);

// Windows that asked for attention and were not activated since, in order
// of arrival. Its lock is never held with the window-list lock.
class ListaDeAtencao {
public:
    // Removes every occurrence of the window, then appends it when pisca.
    void anotar(nucleo::IdJanela janela, bool pisca);
    bool contem(nucleo::IdJanela janela) const;
    // Keeps, in order, only the listed windows other than the one in front.
    void podar(nucleo::IdJanela em_frente, const std::vector<nucleo::IdJanela>& listadas);
    std::vector<nucleo::IdJanela> copia() const;

private:
    mutable std::mutex m_;
    std::vector<nucleo::IdJanela> janelas_;
};

// What the window list shares with the rest of the program.
class EstadoJanelas {
public:
    // A deep copy of the last published state; empty lists before the first.
    EstadoBarra copiar() const;
    bool publicado() const;
    // Replaces the published state (the watcher alone).
    void publicar(EstadoBarra novo);
    // Whether a window is in the published list.
    bool janela_listada(nucleo::IdJanela janela) const;

    // The last window in front that was not this program's.
    std::atomic<nucleo::IdJanela> ultima_janela_em_frente{0};
    ListaDeAtencao atencao;
    // Re-read the pins at the next scan (set by pinning a path).
    std::atomic<bool> reler_fixados{false};

    // Wakes the watcher, which sleeps until something changes, for a scan
    // (after a request or attention noted from outside the window list); set
    // by the watcher while it runs.
    void acordar_vigia() { vigia.acordar(); }
    nucleo::Despertador vigia;

private:
    mutable std::mutex m_;  // the window-list lock: guards cache_ alone
    std::optional<EstadoBarra> cache_;
};

// The process's window list.
EstadoJanelas& estado_janelas();
EstadoBarra copiar_estado_barra();
// From the bar's window messages: a window flashed (pisca) or was activated.
void anotar_atencao(nucleo::IdJanela janela, bool pisca);

}  // namespace trelvo::janelas
