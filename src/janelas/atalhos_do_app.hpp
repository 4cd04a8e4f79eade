#pragma once
// An app piece's recent documents and its program's place on disk: the page
// names the application only by its key, which is resolved here over the
// published pins and windows. Lists are cached per key, so a menu can open
// at once with the last list and an item picked later is found by number.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "janelas/estado_barra.hpp"
#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/resultado.hpp"
#include "plataforma/documentos_do_app.hpp"

namespace trelvo::plataforma {
class GerenciadorDeArquivos;
}

namespace trelvo::janelas {

inline constexpr std::string_view kConsultaFalhou = "Não foi possível consultar os atalhos.";
inline constexpr std::string_view kLeituraFalhou = "Não foi possível ler os atalhos.";
inline constexpr std::string_view kAtalhoNaoEncontrado = "Atalho não encontrado.";
inline constexpr std::string_view kItemNaoExiste = "O item não existe mais.";
inline constexpr std::string_view kItemNaoAberto = "Não foi possível abrir o item.";
inline constexpr std::string_view kSemLocal = "Este app não tem local para abrir.";
inline constexpr std::string_view kExecutavelSumiu = "O executável não existe mais.";
inline constexpr std::string_view kLocalNaoAberto = "Não foi possível abrir o local.";

// Whole-text case folding the page applies to keys (full Unicode rules).
using Minusculas = std::function<std::string(std::string_view)>;

// A program's path: an absolute path.
bool e_caminho_exe(std::string_view caminho);

// The windows of a pin: by its application identity when it has one, else
// the windows without one whose executable is its target.
std::vector<JanelaAberta> janelas_do_fixado(const EstadoBarra& e, const Fixado& f, const Minusculas& min);
// The windows a key names: by id, by "janela-" + id, by application, by executable.
std::vector<JanelaAberta> janelas_da_chave(const EstadoBarra& e, std::string_view chave, const Minusculas& min);

struct AppDaChave {
    std::string app;  // application identity; may be empty
    std::string exe;  // program path; may be empty
    friend bool operator==(const AppDaChave&, const AppDaChave&) = default;
};

// None when neither a pin nor a window answers to the key.
std::optional<AppDaChave> resolver_app_da_chave(const EstadoBarra& e, std::string_view chave, const Minusculas& min);

struct ItemAtalho {
    std::uint64_t indice = 0;
    std::string nome;
    std::filesystem::path caminho;
    bool pasta = false;
};

struct ListaDoApp {
    std::vector<ItemAtalho> itens;
    bool local_disponivel = false;
};

// The page's records: {"itens":[{"indice","nome","tipo"}],"localDisponivel"}.
enum class TipoDeItemAtalho : std::uint8_t { arquivo, pasta };
constexpr std::array<std::string_view, 2> textos_do_enum(std::type_identity<TipoDeItemAtalho>) {
    return {"arquivo", "pasta"};
}
constexpr auto campos_de(std::type_identity<ItemAtalho>) {
    return nucleo::registro<ItemAtalho>(
        "ItemAtalho", nucleo::campo("indice", &ItemAtalho::indice, "What abrir_atalho_do_app takes to open it."),
        nucleo::campo("nome", &ItemAtalho::nome), nucleo::campo("tipo", [](const ItemAtalho& i) {
            return i.pasta ? TipoDeItemAtalho::pasta : TipoDeItemAtalho::arquivo;
        }));
}
constexpr auto campos_de(std::type_identity<ListaDoApp>) {
    return nucleo::registro<ListaDoApp>(
        "ListaAtalhos", nucleo::campo("itens", &ListaDoApp::itens),
        nucleo::campo("localDisponivel", &ListaDoApp::local_disponivel,
                      "Whether the program's place on disk can be shown (abrir_local_do_app)."));
}
void to_json(nucleo::Json& j, const ItemAtalho& i);
void to_json(nucleo::Json& j, const ListaDoApp& l);

// Recent first, then frequent; a path already listed is dropped; at most eight.
std::vector<plataforma::DocumentoDoApp> juntar_documentos(const plataforma::DocumentosDoApp& d);

// The last list read for each key (the exact key text), for the process's life.
class CacheDeAtalhos {
public:
    std::optional<ListaDoApp> obter(const std::string& chave) const;
    // Numbers the documents (an item whose path was in the key's last list
    // keeps its number; others take the next one) and replaces the entry.
    ListaDoApp guardar(const std::string& chave, const std::vector<plataforma::DocumentoDoApp>& docs, bool local);
    // The path of an item of the key's last list.
    std::optional<std::filesystem::path> caminho(const std::string& chave, std::uint64_t indice) const;

private:
    mutable std::mutex m_;
    std::map<std::string, ListaDoApp> listas_;
    std::uint64_t proximo_ = 0;
};

CacheDeAtalhos& cache_de_atalhos();

struct FontesDeAtalhos {
    std::function<EstadoBarra()> estado;
    plataforma::ListasDeDocumentos* documentos = nullptr;      // none: lists cannot be read
    plataforma::GerenciadorDeArquivos* gerenciador = nullptr;  // none: no location can be shown
    Minusculas minusculas;
};

nucleo::Resultado<ListaDoApp> atalhos_do_app(const FontesDeAtalhos& f, CacheDeAtalhos& cache, const std::string& chave,
                                             bool renovar, bool somente_cache);
nucleo::Status abrir_atalho_do_app(const FontesDeAtalhos& f, CacheDeAtalhos& cache, const std::string& chave,
                                   std::uint64_t indice);
nucleo::Status abrir_local_do_app(const FontesDeAtalhos& f, const std::string& chave);

}  // namespace trelvo::janelas
