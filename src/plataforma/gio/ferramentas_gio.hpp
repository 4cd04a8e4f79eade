#pragma once
// The small tools' bus and process side: programs started with an argument
// vector, the power actions through logind and the session manager, and the
// keep-awake hold (a logind "idle:sleep" inhibitor plus the screen saver's
// Inhibit). Every bus call has a time limit.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/ferramentas.hpp"

namespace trelvo::plataforma {

struct EnderecosDbus {
    std::string sistema;  // empty: the system bus
    std::string sessao;   // empty: the session bus
    std::chrono::milliseconds limite{3000};
};

bool programa_no_path(const std::string& nome);
// Starts the program (searched on the PATH) without a shell and without
// waiting; its output goes to /dev/null.
nucleo::Status iniciar_programa(const std::vector<std::string>& argv);
// The same, watching it for `janela`: a program that ends with a failure
// within it is an error with its exit code (a launcher with nothing to
// launch, a settings centre outside its desktop).
nucleo::Status iniciar_e_conferir(const std::vector<std::string>& argv,
                                  std::chrono::milliseconds janela = std::chrono::milliseconds(500));
// How long a handler started for an address or a file is watched: one that
// dies within it has opened nothing.
inline constexpr std::chrono::milliseconds kEsperaDoAplicativo{2000};
// Opens the URI in the application `app` (a desktop entry's id, with or
// without ".desktop"), or when it is empty in the desktop's default handler
// for it (its scheme's, else its file type's); the handler's process is
// watched for `janela` as iniciar_e_conferir watches. None when there is no
// such application or no handler for the URI.
std::optional<nucleo::Status> abrir_uri_no_aplicativo(const std::string& uri, const std::string& app,
                                                      std::chrono::milliseconds janela = kEsperaDoAplicativo);
// Whether a process of this user runs a program whose name (comm) is `nome`.
bool processo_do_usuario(const std::string& nome, const std::string& raiz_proc = "/proc");
// Whether the name has an owner on the session bus, or the bus starts one on demand.
bool servico_da_sessao(const std::string& nome, const EnderecosDbus& e = {});
// Whether the name has an owner on the session bus now: the service runs.
bool servico_rodando(const std::string& nome, const EnderecosDbus& e = {});
nucleo::Status chamar_na_sessao(const MetodoDbus& m, const EnderecosDbus& e = {});
// GNOME's overlay key (org.gnome.mutter overlay-key), when that schema is installed and the key set.
std::optional<std::string> tecla_do_lancador_gnome();
// Whether folders can be shown: the session's FileManager1, or a default
// application for folders.
bool ha_gerenciador_de_arquivos(const EnderecosDbus& e = {});
// FileManager1.ShowFolders, else the default application for the URI.
nucleo::Status mostrar_pasta_na_sessao(const std::string& uri, const EnderecosDbus& e = {});
nucleo::Status acao_de_energia(AcaoDeEnergia acao, const EnderecosDbus& e = {});
// Whether the action can run in this session: logind's CanPowerOff, CanReboot
// and CanSuspend ("yes" or "challenge"); for signing out, a running session
// manager: GNOME's (also Cinnamon's and MATE's), Xfce's or KDE's. No system
// bus or no logind is an error with its reason.
nucleo::Resultado<bool> energia_disponivel(AcaoDeEnergia acao, const EnderecosDbus& e = {});
std::shared_ptr<Inibidor> criar_inibidor_dbus(EnderecosDbus e = {});

}  // namespace trelvo::plataforma
