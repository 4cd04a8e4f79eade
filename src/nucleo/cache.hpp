#pragma once
// The on-disk cache of the widgets' HTTP answers and the in-memory failure
// records kept beside it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/resultado.hpp"
#include "nucleo/trava.hpp"

namespace trelvo::nucleo {

// One cached answer, stored compactly with its keys in this order.
struct Guardado {
    std::string url;                        // the request key; its hash names the file
    std::uint64_t obtidoEm = 0;             // Unix seconds: fetched or last confirmed unchanged
    std::uint64_t expiraEm = 0;             // Unix seconds: may be answered without asking until then
    std::optional<std::string> modificado;  // Last-Modified of the body; null when none
    std::string corpo;
    bool operator==(const Guardado&) const = default;
};
constexpr auto campos_de(std::type_identity<Guardado>) {
    return registro<Guardado>("Guardado", campo("url", &Guardado::url), campo("obtidoEm", &Guardado::obtidoEm),
                              campo("expiraEm", &Guardado::expiraEm), campo("modificado", &Guardado::modificado),
                              campo("corpo", &Guardado::corpo));
}
// The file's text is json_compacto(Json(g)).
void to_json(Json& j, const Guardado& g);

// Failures in a row of one request key of one widget.
struct FalhaHttp {
    std::uint32_t falhas = 0;
    std::uint64_t ate = 0;  // Unix seconds before which no new request is made
    std::string erro;
    TipoDeErro tipo = TipoDeErro::falha;
    bool operator==(const FalhaHttp&) const = default;
};

// Guarded together by trava_de_falhas().
struct TabelasHttp {
    std::map<std::pair<std::string, std::string>, FalhaHttp> falhas;  // (widget, request key)
    std::map<std::string, std::chrono::steady_clock::time_point> ultimo_pedido_por_host;
};

// Widget identifiers that may name cache files: lower-case ASCII letters,
// digits and "-", not empty. Anything else could leave the cache folder.
bool widget_valido_para_cache(std::string_view widget);

// 64-bit FNV-1a of the bytes.
std::uint64_t fnv1a_64(std::string_view bytes);

// The cache folder: "cache" in the data folder.
std::optional<std::filesystem::path> pasta_cache();

// <widget>-<16 lower-case hex digits of fnv1a_64(chave)>.json in the cache
// folder; none for an identifier that is not valid or without a data folder.
// Creates nothing.
std::optional<std::filesystem::path> caminho_cache(std::string_view widget, std::string_view chave);

// None unless the text is exactly one well-formed entry whose url is chave.
std::optional<Guardado> guardado_de_json(std::string_view texto, std::string_view chave);

// An entry holds one answer (the widgets take at most a few MiB) with its
// text escaped: a larger file is a miss, never read.
inline constexpr std::uintmax_t kMaiorEntradaDeCache = 16u << 20;

// The entry of (widget, chave), or none when missing, damaged, past
// kMaiorEntradaDeCache or of another key.
std::optional<Guardado> ler_cache_http(std::string_view widget, std::string_view chave);
// Writes the entry under its url, creating the cache folder (mode 0700) and
// the file (mode 0600); failures are noted once, not raised. An entry past
// kMaiorEntradaDeCache is not written (it could never be read back).
void gravar_cache_http(std::string_view widget, const Guardado& g);

// Who may use the network for the widgets' HTTP reads. A request takes its
// host's turn: one request per host at a time (so one key makes one request
// and a host is asked at most once a second), requests to other hosts side
// by side, at most kHostsAoMesmoTempo of them. Clearing the cache takes the
// whole network once the requests under way ended; requests that come
// meanwhile wait behind it. Taken before trava_de_falhas, never after it.
inline constexpr std::size_t kHostsAoMesmoTempo = 4;
class PortaDeRede {
public:
    // Held while it lives.
    class Vez {
    public:
        Vez(Vez&& o) noexcept : porta_(std::exchange(o.porta_, nullptr)), host_(std::move(o.host_)) {}
        Vez(const Vez&) = delete;
        Vez& operator=(const Vez&) = delete;
        Vez& operator=(Vez&&) = delete;
        ~Vez() {
            if (porta_) porta_->sair(host_);
        }

    private:
        friend class PortaDeRede;
        Vez(PortaDeRede& porta, std::optional<std::string> host) : porta_(&porta), host_(std::move(host)) {}
        PortaDeRede* porta_;
        std::optional<std::string> host_;  // none: the whole network
    };
    // host as compared: lower case.
    [[nodiscard]] Vez do_host(std::string host);
    [[nodiscard]] Vez inteira();
    // The hosts with a request under way, and how many callers wait.
    std::set<std::string> hosts_em_uso() const;
    std::size_t esperando() const;

private:
    void sair(const std::optional<std::string>& host);
    mutable std::mutex m_;
    std::condition_variable mudou_;
    std::set<std::string> hosts_;
    bool inteira_ = false;
    std::size_t pedem_inteira_ = 0;
    std::size_t esperando_ = 0;
};
PortaDeRede& porta_de_rede();
// The failure table and the per-host request times.
TravaEnvenenavel<TabelasHttp>& trava_de_falhas();

// Removes and gives back the failure record of (widget, chave). The caller
// holds trava_de_falhas and passes its tables.
std::optional<FalhaHttp> remover_cache_da_memoria(TabelasHttp& tabelas, std::string_view widget,
                                                  std::string_view chave);

// After the secret nome of a widget was stored or deleted: drops the entry
// keyed "segredo:"+nome and its failure record; for "chave" and "oauth" the
// whole service's cache.
void invalidar_cache_do_segredo(std::string_view widget, std::string_view nome);

// Drops every failure record and entry file of the widget, holding the
// whole network (porta_de_rede) so that no request writes meanwhile.
void limpar_cache_do_servico(std::string_view widget);

}  // namespace trelvo::nucleo
