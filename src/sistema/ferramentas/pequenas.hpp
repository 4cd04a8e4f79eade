#pragma once
// The small tools: keep-awake, camera consent, the Trash, recent items and
// the keyboard layout's language.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/resultado.hpp"
#include "nucleo/sistema.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/documentos_do_app.hpp"
#include "plataforma/ferramentas.hpp"

namespace trelvo::sistema {

// The flag behind manter_acordado and the worker that holds or releases the
// desktop's inhibitor when it changes. The worker starts with the first
// request that carries a value and is stopped (releasing the hold) at exit.
class ManterAcordado {
public:
    explicit ManterAcordado(plataforma::Inibidor& inibidor);
    ~ManterAcordado();
    ManterAcordado(const ManterAcordado&) = delete;
    ManterAcordado& operator=(const ManterAcordado&) = delete;

    // The flag after the call.
    bool pedir(std::optional<bool> ligar);
    // Releases a hold and joins the worker; later requests only set the flag.
    void parar();
    // Whether the worker ever started (tests).
    bool iniciado();
    // Waits until the worker applied the current flag (tests).
    void esperar_aplicado();

private:
    void executar();

    plataforma::Inibidor& inibidor_;
    std::mutex m_;
    std::condition_variable cv_;
    bool flag_ = false;
    std::uint64_t geracao_ = 0, vista_ = 0;  // requests made, requests the worker applied
    bool seguro_ = false;                    // the inhibitor is held
    nucleo::Trabalhador trabalhador_{"manter-acordado", "sistema"};
};

// Several holds as one (the desktop's services, X's own blanking): held
// when any of them holds; the ones that failed are said once at "aviso".
class InibidoresJuntos final : public plataforma::Inibidor {
public:
    explicit InibidoresJuntos(std::vector<std::shared_ptr<plataforma::Inibidor>> todos) : todos_(std::move(todos)) {}
    nucleo::Status segurar() override;
    void soltar() override;

private:
    std::vector<std::shared_ptr<plataforma::Inibidor>> todos_;
};

inline constexpr std::string_view kCameraNaoMudou =
    nucleo::deste_sistema({"O Windows não deixou mudar a câmera.", "O sistema não deixou mudar a câmera."});

// true for "allow" in any ASCII case, false for any other text, none when
// unreadable or longer than 15 characters.
std::optional<bool> ler_consentimento_camera(plataforma::RegistroCamera& r);
// The consent read back after writing liberar, when given.
nucleo::Resultado<nucleo::Json> comando_camera(plataforma::RegistroCamera& r, std::optional<bool> liberar);

// The freedesktop Trash: items are the entries of files/, their size the
// bytes of everything under them (links not followed).
struct ConteudoLixeira {
    std::uint64_t itens = 0;
    std::uint64_t bytes = 0;
};
// The page's record: {"itens","bytes"}.
constexpr auto campos_de(std::type_identity<ConteudoLixeira>) {
    return nucleo::registro<ConteudoLixeira>(
        "ConteudoLixeira", nucleo::campo("itens", &ConteudoLixeira::itens, "Entries of the Trash's files folder."),
        nucleo::campo("bytes", &ConteudoLixeira::bytes, "Everything under them, links not followed."));
}
void to_json(nucleo::Json& j, const ConteudoLixeira& c);
ConteudoLixeira medir_lixeira(const std::filesystem::path& raiz);
// Removes every entry of files/ with its info/<name>.trashinfo; an entry that
// can't be removed stays, with its info, and the rest goes on. Never follows
// a link out of the Trash.
using RemoverTudo = std::function<void(const std::filesystem::path&, std::error_code&)>;
void esvaziar_lixeira(const std::filesystem::path& raiz, const RemoverTudo& remover = {});
// $XDG_DATA_HOME/Trash (or ~/.local/share/Trash).
std::optional<std::filesystem::path> pasta_da_lixeira();

// The recent items: the desktop's recently-used files, newest first, at most 12.
struct ItemRecente {
    std::string nome;
    std::int64_t quando = 0;  // ms since 1970 UTC
};
inline constexpr std::size_t kMaximoDeRecentes = 12;
// One item per name (its newest file); a name abrir_recente would refuse is
// left out, so every item listed can be opened.
std::vector<ItemRecente> listar_recentes(const std::vector<plataforma::ArquivoRecente>& arquivos);
// The page's record; the list is an array (nucleo::Json(itens)).
constexpr auto campos_de(std::type_identity<ItemRecente>) {
    return nucleo::registro<ItemRecente>(
        "ItemRecente", nucleo::campo("nome", &ItemRecente::nome),
        nucleo::campo("quando", &ItemRecente::quando, "Milliseconds since the epoch."));
}
void to_json(nucleo::Json& j, const ItemRecente& i);
// Opens the file of the listed item called nome: a name with a path
// separator, a colon, "..", a NUL or a control character is refused; none
// (no list to read) is "sem pasta"; a name no longer listed is refused too.
nucleo::Status abrir_recente(const std::optional<std::vector<plataforma::ArquivoRecente>>& arquivos,
                             std::string_view nome,
                             const std::function<nucleo::Status(const std::filesystem::path&)>& abrir);

// The language of a keyboard layout's short name ("br" -> "pt-BR"); the
// name itself when unknown, "" for "".
std::string idioma_do_layout(std::string_view layout);

}  // namespace trelvo::sistema
