#pragma once
// The installed applications the bar's own Start menu lists where the
// session has no launcher of its own, and starting one of them through the
// launch facility from the entry's own file (no shell; its Exec line split
// and its field codes expanded as the pins' are).
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "nucleo/despacho/motivos.hpp"
#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "plataforma/aplicativos.hpp"
#include "plataforma/lancador.hpp"

namespace trelvo::janelas {

struct AppDoMenu {
    std::string id;
    std::string nome;
    friend bool operator==(const AppDoMenu&, const AppDoMenu&) = default;
};

constexpr auto campos_de(std::type_identity<AppDoMenu>) {
    return nucleo::registro<AppDoMenu>("AppDoMenu", nucleo::campo("id", &AppDoMenu::id, "What abrir_aplicativo takes."),
                                       nucleo::campo("nome", &AppDoMenu::nome));
}
void to_json(nucleo::Json& j, const AppDoMenu& a);

class AplicativosDoMenu {
public:
    using AbrirCatalogo = std::function<std::unique_ptr<plataforma::CatalogoDeAplicativos>()>;
    // The catalogue is opened at the first use; without one, or without a
    // launcher, the list is empty and nothing starts (logged once at "aviso").
    AplicativosDoMenu(AbrirCatalogo abrir, std::shared_ptr<plataforma::Lancador> lancador);

    // The applications installed now, by name.
    std::vector<AppDoMenu> listar();
    // None once it started; otherwise why not, one of the words
    // abrir_aplicativo answers (kMotivosDoAplicativo): app_desconhecido (not
    // one the list offers now, or its program is gone: nothing else is ever
    // run) or falhou.
    std::optional<nucleo::MotivoDeNaoAbrir> abrir(std::string_view id);

private:
    plataforma::CatalogoDeAplicativos* catalogo();

    std::mutex m_;
    AbrirCatalogo abrir_;
    bool aberto_ = false;
    std::unique_ptr<plataforma::CatalogoDeAplicativos> catalogo_;
    std::shared_ptr<plataforma::Lancador> lancador_;
};

}  // namespace trelvo::janelas
