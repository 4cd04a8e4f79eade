#pragma once
// Reminder toasts and what a click on one does. Every toast carries random
// ids in its activation addresses; what each id means (open the program, or
// join one meeting link) is kept for a day in agenda-entrar.bin, sealed with
// a key that only this program keeps in the system's key store. A click
// starts the program again with "--aviso-agenda" and the address.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/resultado.hpp"
#include "plataforma/cofre.hpp"
#include "plataforma/notificacoes.hpp"

namespace trelvo::servicos {

inline constexpr std::string_view kEsquemaAviso = "velunor-aviso-desktop";
inline constexpr std::string_view kArquivoDestinos = "agenda-entrar.bin";
inline constexpr std::uint64_t kValidadeDestinoMs = 86'400'000;
inline constexpr std::string_view kLinkRecusado = "link de reunião não reconhecido";

// An https address on one of the meeting services' hosts (or a subdomain of
// the two that use them), with nothing a shell or a page could misread.
bool reconhecer_link_de_reuniao(std::string_view link);

// Opens a meeting link with abrir; refuses (and logs) anything else.
nucleo::Status entrar_na_reuniao(std::string_view link, const std::function<nucleo::Status(std::string_view)>& abrir);

// A toast's text as the notification server may take it: well-formed UTF-8
// without the characters XML 1.0 does not allow (controls, U+FFFE, U+FFFF).
std::string texto_de_aviso(std::string_view texto);

// 16 random bytes as 32 lower-case hexadecimal digits.
nucleo::Resultado<std::string> novo_id_de_aviso();
std::string endereco_de_aviso(std::string_view id);

// What one id does until `expira` (milliseconds since 1970).
struct Destino {
    std::optional<std::string> reuniao;  // none: open the program
    std::uint64_t expira = 0;
    friend bool operator==(const Destino&, const Destino&) = default;
};
// "App", or {"Reuniao":link}.
nucleo::Json acao_do_destino(const Destino& d);
constexpr auto campos_de(std::type_identity<Destino>) {
    return nucleo::registro<Destino>("Destino", nucleo::campo("acao", &acao_do_destino),
                                     nucleo::campo("expira", &Destino::expira));
}
void to_json(nucleo::Json& j, const Destino& d);
// Written as compact JSON by id in key order (json_compacto(Json(mapa))):
// {"id":{"acao":"App"|{"Reuniao":link},"expira":ms},...}
using MapaDestinos = std::map<std::string, Destino>;

// None when the text is not such an object (a missing or repeated acao or
// expira, or an unknown action, spoils the whole text).
std::optional<MapaDestinos> ler_destinos(std::string_view texto);

// Sealing small files: XSalsa20-Poly1305 with a 32-byte key kept in a key
// store the page's secret commands never reach.
inline constexpr std::string_view kChaveDestinosWidget = "agenda";
inline constexpr std::string_view kChaveDestinosNome = "agenda-entrar";
nucleo::Resultado<std::string> selar(plataforma::Cofre& chaves, std::string_view texto);
// None when there is no key or the bytes were not sealed with it.
std::optional<std::string> abrir_selado(plataforma::Cofre& chaves, std::string_view bytes);

// The sealed destinations of a day of reminders: a larger file is not read.
inline constexpr std::uintmax_t kMaiorArquivoDeDestinos = 1u << 20;

// The activation file.
class ArquivoDeDestinos {
public:
    ArquivoDeDestinos(std::filesystem::path arquivo, std::shared_ptr<plataforma::Cofre> chaves)
        : arquivo_(std::move(arquivo)), chaves_(std::move(chaves)) {}

    // Missing, unreadable with the key, or not a map: empty. Another read
    // error (past kMaiorArquivoDeDestinos among them): its text.
    nucleo::Resultado<MapaDestinos> carregar();
    // Drops the expired entries, adds these for a day and writes the file
    // again, all under one lock. A file carregar could not read is first set
    // aside (<name>.corrompido, then numbered copies); when it can't be
    // moved, nothing is written and the error says why.
    nucleo::Status registrar(const std::vector<std::pair<std::string, std::optional<std::string>>>& novos,
                             std::uint64_t agora_ms);

private:
    std::filesystem::path arquivo_;
    std::shared_ptr<plataforma::Cofre> chaves_;
    std::mutex m_;
};

// The desktop entry that makes our scheme open this program.
std::string entrada_do_protocolo(const std::filesystem::path& executavel);
inline constexpr std::string_view kEntradaDoProtocolo = "trelvo-aviso-agenda.desktop";

// Shows reminder toasts: records the ids first, then hands the toast to the
// notification server. Registers the scheme once per process.
class Avisador {
public:
    struct Dependencias {
        std::shared_ptr<plataforma::Notificador> notificador;
        std::shared_ptr<ArquivoDeDestinos> destinos;
        std::function<std::uint64_t()> agora_ms;
        // Where the protocol's desktop entry goes (none: unknown) and the program it starts.
        std::function<std::optional<std::filesystem::path>()> pasta_de_aplicativos;
        std::function<std::optional<std::filesystem::path>()> executavel;
    };
    explicit Avisador(Dependencias d) : d_(std::move(d)) {}

    nucleo::Status registrar_protocolo();
    // entrar: the join button's caption and the meeting link, when there is one.
    nucleo::Status mostrar_aviso(const std::string& tag, const std::string& titulo, const std::string& texto,
                                 const std::optional<std::pair<std::string, std::string>>& entrar);

private:
    Dependencias d_;
    std::mutex m_registro_;
    bool registrado_ = false;
};

// What a click on a toast does: starts programa again, detached, with
// "--aviso-agenda" and the clicked part's address (a failure is logged).
std::function<void(const std::string& endereco)> abrir_aviso_com(std::filesystem::path programa);

// $XDG_DATA_HOME/applications, else ~/.local/share/applications.
std::optional<std::filesystem::path> pasta_de_aplicativos_do_usuario();

}  // namespace trelvo::servicos
