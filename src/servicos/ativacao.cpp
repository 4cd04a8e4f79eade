#include "servicos/ativacao.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "aplicacao/autostart.hpp"
#include "nucleo/codificacao.hpp"
#include "nucleo/json.hpp"
#include "nucleo/log.hpp"
#include "nucleo/produto.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/utf8.hpp"
#include "nucleo/utilidades.hpp"
#include "plataforma/abrir_destino.hpp"
#include "plataforma/processos.hpp"

namespace trelvo::servicos {

namespace fs = std::filesystem;

namespace {

// The meeting services' hosts; the first two also on any subdomain.
constexpr std::string_view kHostsComSubdominios[] = {"zoom.us", "webex.com"};
constexpr std::string_view kHostsExatos[] = {"meet.google.com", "teams.live.com", "teams.microsoft.com"};
constexpr std::size_t kMaxLink = 2048;

bool sodio_pronto() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

}  // namespace

bool reconhecer_link_de_reuniao(std::string_view link) {
    if (link.size() > kMaxLink) return false;
    for (char c : link) {
        if (c < '!' || c > '~') return false;
        if (std::string_view("\"'<>\\^`{|}").find(c) != std::string_view::npos) return false;
    }
    constexpr std::string_view prefixo = "https://";
    if (!link.starts_with(prefixo)) return false;
    std::string_view resto = link.substr(prefixo.size());
    const std::string_view host = resto.substr(0, resto.find_first_of("/?#"));
    if (host.empty()) return false;
    std::string h;
    for (char c : host) {
        if (!(nucleo::alfanumerico_ascii(c) || c == '.' || c == '-')) return false;
        h += nucleo::minuscula_ascii(c);
    }
    for (auto x : kHostsExatos)
        if (h == x) return true;
    for (auto x : kHostsComSubdominios) {
        if (h == x) return true;
        if (h.size() > x.size() + 1 && h.ends_with(x) && h[h.size() - x.size() - 1] == '.') return true;
    }
    return false;
}

nucleo::Status entrar_na_reuniao(std::string_view link, const std::function<nucleo::Status(std::string_view)>& abrir) {
    if (!reconhecer_link_de_reuniao(link)) {
        nucleo::registrar_log("aviso", "agenda", "link de reunião recusado");
        return nucleo::erro(std::string(kLinkRecusado));
    }
    if (!abrir) return nucleo::erro(std::string(plataforma::kDestinoNaoAberto));
    return abrir(link);
}

std::string texto_de_aviso(std::string_view texto) {
    std::string r;
    for (std::size_t i = 0; i < texto.size();) {
        const std::size_t n = nucleo::sequencia_utf8(texto, i);
        if (n == 0) {
            ++i;
            continue;
        }
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(texto[i + k]); };
        std::uint32_t cp = n == 1 ? b(0) : n == 2 ? (b(0) & 0x1F) : n == 3 ? (b(0) & 0x0F) : (b(0) & 0x07);
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (b(k) & 0x3F);
        const bool permitido = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                               (cp >= 0xE000 && cp <= 0xFFFD) || cp >= 0x10000;
        if (permitido) r += texto.substr(i, n);
        i += n;
    }
    return r;
}

nucleo::Resultado<std::string> novo_id_de_aviso() {
    if (!sodio_pronto()) return nucleo::erro("libsodium não iniciou");
    std::array<unsigned char, 16> b{};
    randombytes_buf(b.data(), b.size());
    return nucleo::hexadecimal(b);
}

std::string endereco_de_aviso(std::string_view id) {
    return std::string(kEsquemaAviso) + "://aviso/" + std::string(id);
}

nucleo::Json acao_do_destino(const Destino& d) {
    return d.reuniao ? nucleo::Json{{"Reuniao", *d.reuniao}} : nucleo::Json("App");
}

void to_json(nucleo::Json& j, const Destino& d) { nucleo::escrever_registro(j, d); }

std::optional<MapaDestinos> ler_destinos(std::string_view texto) {
    // A repeated "acao" or "expira" spoils the entry; other repeats keep the later value.
    nucleo::OpcoesLeituraJson o;
    o.duplicadas_sao_erro = false;
    auto doc = nucleo::ler_json_documento(texto, o);
    if (!doc || !doc->valor.is_object()) return std::nullopt;
    for (const auto& d : doc->duplicadas)
        if ((d.chave == "acao" || d.chave == "expira") && std::count(d.objeto.begin(), d.objeto.end(), '/') == 1)
            return std::nullopt;
    const nucleo::Json& j = doc->valor;
    MapaDestinos r;
    for (const auto& [id, v] : j.items()) {
        if (!v.is_object()) return std::nullopt;
        auto a = v.find("acao");
        auto e = v.find("expira");
        if (a == v.end() || e == v.end() || !e->is_number_unsigned()) return std::nullopt;
        Destino d;
        d.expira = e->get<std::uint64_t>();
        if (a->is_string() && a->get<std::string>() == "App") {
        } else if (a->is_object() && a->size() == 1 && a->contains("Reuniao") && (*a)["Reuniao"].is_string()) {
            d.reuniao = (*a)["Reuniao"].get<std::string>();
        } else {
            return std::nullopt;
        }
        r[id] = std::move(d);
    }
    return r;
}

namespace {

std::optional<std::string> chave_valida(plataforma::Cofre& chaves) {
    auto k = chaves.ler(kChaveDestinosWidget, kChaveDestinosNome);
    if (!k || k->size() != crypto_secretbox_KEYBYTES) return std::nullopt;
    return k;
}

}  // namespace

nucleo::Resultado<std::string> selar(plataforma::Cofre& chaves, std::string_view texto) {
    if (!sodio_pronto()) return nucleo::erro("libsodium não iniciou");
    auto k = chave_valida(chaves);
    if (!k) {
        std::string nova(crypto_secretbox_KEYBYTES, '\0');
        crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(nova.data()));
        if (nucleo::Status s = chaves.gravar(kChaveDestinosWidget, kChaveDestinosNome, nova); !s) return s.falha();
        k = std::move(nova);
    }
    std::string saida(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + texto.size(), '\0');
    auto* p = reinterpret_cast<unsigned char*>(saida.data());
    randombytes_buf(p, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(p + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(texto.data()),
                          texto.size(), p, reinterpret_cast<const unsigned char*>(k->data()));
    sodium_memzero(k->data(), k->size());
    return saida;
}

std::optional<std::string> abrir_selado(plataforma::Cofre& chaves, std::string_view bytes) {
    if (!sodio_pronto()) return std::nullopt;
    if (bytes.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
    auto k = chave_valida(chaves);
    if (!k) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::string texto(bytes.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    const int r = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char*>(texto.data()), p + crypto_secretbox_NONCEBYTES,
        bytes.size() - crypto_secretbox_NONCEBYTES, p, reinterpret_cast<const unsigned char*>(k->data()));
    sodium_memzero(k->data(), k->size());
    if (r != 0) return std::nullopt;
    return texto;
}

nucleo::Resultado<MapaDestinos> ArquivoDeDestinos::carregar() {
    int codigo = 0;
    auto bytes = nucleo::ler_arquivo(arquivo_, &codigo, kMaiorArquivoDeDestinos);
    if (!bytes) {
        if (codigo == ENOENT) return MapaDestinos{};
        if (codigo == EFBIG) return nucleo::erro("maior que " + std::to_string(kMaiorArquivoDeDestinos >> 20) + " MiB");
        return bytes.falha();
    }
    auto texto = abrir_selado(*chaves_, *bytes);
    if (!texto) return MapaDestinos{};
    auto mapa = ler_destinos(*texto);
    if (!mapa) return MapaDestinos{};
    return std::move(*mapa);
}

nucleo::Status ArquivoDeDestinos::registrar(
    const std::vector<std::pair<std::string, std::optional<std::string>>>& novos, std::uint64_t agora_ms) {
    std::lock_guard lk(m_);
    auto mapa = carregar();
    if (!mapa) {
        // A file that can't be read is set aside, never saved over; the
        // destinations start again from the ones given now.
        auto primeiro = arquivo_;
        primeiro += ".corrompido";
        const auto copia = nucleo::por_de_lado(arquivo_, primeiro);
        if (!copia) return nucleo::erro(mapa.erro() + "; não pôde ser posto de lado: " + copia.erro());
        if (*copia)
            nucleo::registrar_log("aviso", "agenda",
                                  arquivo_.filename().string() + " ilegível, guardado como " +
                                      (*copia)->filename().string() + ": " + mapa.erro());
        mapa = MapaDestinos{};
    }
    for (auto it = mapa->begin(); it != mapa->end();)
        it = it->second.expira <= agora_ms ? mapa->erase(it) : std::next(it);
    const std::uint64_t expira =
        agora_ms > UINT64_MAX - kValidadeDestinoMs ? UINT64_MAX : agora_ms + kValidadeDestinoMs;
    for (const auto& [id, reuniao] : novos) (*mapa)[id] = Destino{reuniao, expira};
    auto selado = selar(*chaves_, nucleo::json_compacto(nucleo::Json(*mapa)));
    if (!selado) return selado.falha();
    return nucleo::gravar_arquivo_atomico(arquivo_, *selado, 0600);
}

std::string entrada_do_protocolo(const fs::path& executavel) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           std::string(nucleo::kNomeProduto) +
           "\n"
           "Exec=" +
           aplicacao::citar_argumento_exec(executavel.string()) +
           " --aviso-agenda %u\n"
           "TryExec=" +
           aplicacao::escapar_valor_de_texto(executavel.string()) +
           "\n"
           "MimeType=x-scheme-handler/" +
           std::string(kEsquemaAviso) +
           ";\n"
           "NoDisplay=true\n";
}

std::function<void(const std::string&)> abrir_aviso_com(fs::path programa) {
    return [programa = std::move(programa)](const std::string& endereco) {
        if (!plataforma::processos_do_sistema().iniciar_destacado(programa, {"--aviso-agenda", endereco}))
            nucleo::registrar_log("aviso", "agenda", "não foi possível abrir o aviso clicado");
    };
}

std::optional<fs::path> pasta_de_aplicativos_do_usuario() {
    const char* x = std::getenv("XDG_DATA_HOME");
    if (x && *x == '/') return fs::path(x) / "applications";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "applications";
    return std::nullopt;
}

nucleo::Status Avisador::registrar_protocolo() {
    std::lock_guard lk(m_registro_);
    if (registrado_) return nucleo::Status::sucesso();
    auto exe = d_.executavel ? d_.executavel() : std::nullopt;
    if (!exe) return nucleo::erro("não foi possível saber o caminho do programa");
    auto pasta = d_.pasta_de_aplicativos ? d_.pasta_de_aplicativos() : std::nullopt;
    if (!pasta) return nucleo::erro("não há pasta de aplicativos do usuário");
    std::error_code ec;
    fs::create_directories(*pasta, ec);
    if (ec) return nucleo::erro("não foi possível criar " + pasta->string() + ": " + ec.message());
    if (nucleo::Status s =
            nucleo::gravar_arquivo_atomico(*pasta / kEntradaDoProtocolo, entrada_do_protocolo(*exe), 0644);
        !s)
        return s;
    registrado_ = true;
    return nucleo::Status::sucesso();
}

nucleo::Status Avisador::mostrar_aviso(const std::string& tag, const std::string& titulo, const std::string& texto,
                                       const std::optional<std::pair<std::string, std::string>>& entrar) {
    if (nucleo::Status s = registrar_protocolo(); !s) return s;
    const auto corpo = novo_id_de_aviso();
    if (!corpo) return corpo.falha();
    std::vector<std::pair<std::string, std::optional<std::string>>> novos{{*corpo, std::nullopt}};
    std::optional<plataforma::BotaoDeNotificacao> botao;
    if (entrar && reconhecer_link_de_reuniao(entrar->second)) {
        const auto id = novo_id_de_aviso();
        if (!id) return id.falha();
        novos.emplace_back(*id, entrar->second);
        botao = plataforma::BotaoDeNotificacao{texto_de_aviso(entrar->first), endereco_de_aviso(*id)};
    }
    // The ids are on disk before anyone can click them.
    if (nucleo::Status s = d_.destinos->registrar(novos, d_.agora_ms()); !s) return s;
    plataforma::Notificacao n;
    n.tag = tag;
    n.titulo = texto_de_aviso(titulo);
    n.texto = texto_de_aviso(texto);
    n.endereco = endereco_de_aviso(*corpo);
    n.botao = std::move(botao);
    return d_.notificador->mostrar(n);
}

}  // namespace trelvo::servicos
