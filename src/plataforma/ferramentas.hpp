#pragma once
// What the small system tools ask of the desktop: the window in front with
// its program and the time since the last input (screen time), starting
// programs and the power actions (quick actions), keeping the machine awake,
// the keyboard layout and the camera consent. Portable: the X11 side lives in
// plataforma/x11/x11_ferramentas.*, the D-Bus and process side in
// plataforma/gio/ferramentas_gio.*, the fakes in falsos/ferramentas_falsas.hpp.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nucleo/log.hpp"
#include "nucleo/resultado.hpp"
#include "plataforma/desktop.hpp"

namespace trelvo::plataforma {

// The foreground window as screen time needs it.
struct JanelaDeUso {
    std::uint32_t pid = 0;
    std::string caminho;            // the program's full path; empty when unreadable
    bool area_de_trabalho = false;  // the desktop itself is in front
};

class PrimeiroPlano {
public:
    virtual ~PrimeiroPlano() = default;
    // Milliseconds since the last keyboard or pointer input; none when unknown.
    virtual std::optional<std::uint64_t> ocioso_ms() = 0;
    // None when no window is in front.
    virtual std::optional<JanelaDeUso> janela() = 0;
};

enum class AcaoDeEnergia { desligar, reiniciar, suspender, sair_da_conta };

// A method without arguments of a service on the session bus.
struct MetodoDbus {
    std::string servico, caminho, interface, metodo;
};

// The desktop's side of the quick actions.
class AcoesDoSistema {
public:
    virtual ~AcoesDoSistema() = default;
    virtual Desktop desktop() = 0;
    // Whether a program of that name is on the PATH (or that absolute path exists).
    virtual bool programa_existe(const std::string& nome) = 0;
    // Starts argv[0] with the whole argument vector, never through a shell.
    // A program that ends with a failure at once (within a moment) is an
    // error with its exit code; one still running or done with 0 succeeded.
    virtual nucleo::Status iniciar(const std::vector<std::string>& argv) = 0;
    // Whether a process of this user runs a program of that name.
    virtual bool processo_rodando(const std::string& nome) = 0;
    // Whether a name has an owner on the session bus (time-limited).
    virtual bool servico_presente(const std::string& nome) = 0;
    // Calls the method and waits (time-limited) for its reply.
    virtual nucleo::Status chamar(const MetodoDbus& m) = 0;
    // Presses the keys (X keysym names) in order and releases them in the
    // reverse order, as a user does.
    virtual nucleo::Status tocar_teclas(const std::vector<std::string>& teclas) = 0;
    // The key that opens the desktop's launcher in its settings (GNOME's
    // overlay-key); none when unset or unreadable.
    virtual std::optional<std::string> tecla_do_lancador() = 0;
    // Asks the running panel for an action with the root window's client
    // message (`mensagem` "_MATE_PANEL_ACTION" or "_GNOME_PANEL_ACTION",
    // `acao` the action's atom name).
    virtual nucleo::Status pedir_ao_painel(const std::string& mensagem, const std::string& acao) = 0;
    // Whether the session has a file manager to show folders in.
    virtual bool gerenciador_de_arquivos() = 0;
    // Shows a folder (a URI such as file:///home/ana or trash:///) in it.
    virtual nucleo::Status mostrar_pasta(const std::string& uri) = 0;
    virtual nucleo::Status energia(AcaoDeEnergia acao) = 0;
    // Whether this session can run the action now (asked before it is offered).
    virtual bool energia_disponivel(AcaoDeEnergia acao) = 0;
    // Shows the desktop (or brings the windows back when it is shown).
    virtual nucleo::Status alternar_area_de_trabalho() = 0;
    // Moves to the next keyboard layout.
    virtual nucleo::Status proximo_layout() = 0;
    // The short name of the current keyboard layout ("br", "us"); empty when unknown.
    virtual std::string layout_atual() = 0;
};

// Keeping the machine and its screen awake while held.
class Inibidor {
public:
    virtual ~Inibidor() = default;
    virtual nucleo::Status segurar() = 0;
    virtual void soltar() = 0;
};

// The stored camera consent, as text ("Allow", "Deny").
class RegistroCamera {
public:
    virtual ~RegistroCamera() = default;
    virtual std::optional<std::string> ler() = 0;
    virtual nucleo::Status gravar(const std::string& valor) = 0;
};

// No consent store on this platform: reads none, refuses writes (logged once).
class RegistroCameraAusente final : public RegistroCamera {
public:
    std::optional<std::string> ler() override {
        nucleo::registrar_aviso_uma_vez("camera", "sistema", "consentimento da câmera indisponível");
        return std::nullopt;
    }
    nucleo::Status gravar(const std::string&) override {
        nucleo::registrar_aviso_uma_vez("camera", "sistema", "consentimento da câmera indisponível");
        return nucleo::erro("consentimento da câmera indisponível");
    }
};

}  // namespace trelvo::plataforma
