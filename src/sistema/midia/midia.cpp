#include "sistema/midia/midia.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "nucleo/codificacao.hpp"
#include "nucleo/log.hpp"
#include "nucleo/texto.hpp"
#include "sistema/audio/mixer.hpp"
#include "sistema/audio/saidas.hpp"

namespace trelvo::sistema {

using plataforma::AcaoDeMidia;
using plataforma::Reproducao;
using plataforma::SessaoDeMidia;

namespace {

// Lower-cased short names to the names shown. The second half are the
// desktop identities the same players have on Linux.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kNomesDeApps{{
    {"vlc", "VLC"},
    {"msedge", "Edge"},
    {"chrome", "Chrome"},
    {"firefox", "Firefox"},
    {"spotify", "Spotify"},
    {"zunemusic", "Media Player"},
    {"zunevideo", "Filmes e TV"},
    {"google-chrome", "Chrome"},
    {"microsoft-edge", "Edge"},
    {"firefox-esr", "Firefox"},
}};

std::string_view depois_do_ultimo(std::string_view s, std::string_view separadores) {
    const auto i = s.find_last_of(separadores);
    return i == std::string_view::npos ? s : s.substr(i + 1);
}

bool tem_titulo(SessaoDeMidia& s) {
    auto p = s.propriedades();
    return p && p->titulo && !p->titulo->empty();
}

}  // namespace

std::string nome_do_app(std::string_view id) {
    std::string_view s = depois_do_ultimo(id, "!");
    s = depois_do_ultimo(s, "\\/");
    if (s.size() >= 4 && (s.ends_with(".exe") || s.ends_with(".EXE"))) s.remove_suffix(4);
    s = depois_do_ultimo(s, ".");
    if (s.empty()) return {};
    const std::string baixa = nucleo::minusculas_ascii(s);
    for (const auto& [curto, nome] : kNomesDeApps)
        if (baixa == curto) return std::string(nome);
    return capitalizar_primeira_letra(s);
}

std::string url_da_capa(const plataforma::CapaLida& capa) {
    const std::string tipo = capa.tipo.starts_with("image/") ? capa.tipo : "image/png";
    return "data:" + tipo + ";base64," + nucleo::base64(capa.bytes);
}

std::optional<AcaoDeMidia> acao_de_midia(std::string_view acao) {
    if (acao == "alternar") return AcaoDeMidia::Alternar;
    if (acao == "proxima") return AcaoDeMidia::Proxima;
    if (acao == "anterior") return AcaoDeMidia::Anterior;
    return std::nullopt;
}

MidiaDoSistema::MidiaDoSistema(std::shared_ptr<plataforma::GerenteDeMidia> gerente,
                               std::shared_ptr<plataforma::TeclasDeMidia> teclas)
    : gerente_(std::move(gerente)), teclas_(std::move(teclas)) {}

MidiaDoSistema::Escolha MidiaDoSistema::sessao_de_midia_atual() {
    Escolha e;
    auto pedido = gerente_->pedir();
    if (!pedido) {
        // Polled every second or so: each distinct failure is logged once.
        const std::string msg = "gerente de mídia indisponível: " + pedido.erro();
        nucleo::registrar_aviso_uma_vez(msg, "midia", msg);
        return e;
    }
    e.sessoes = std::move(*pedido);
    auto lista = e.sessoes->lista();
    for (auto& s : lista) {
        if (s->reproducao() == Reproducao::Tocando) {
            e.sessao = std::move(s);
            return e;
        }
    }
    if (auto atual = e.sessoes->atual(); atual && tem_titulo(*atual)) {
        e.sessao = std::move(atual);
        return e;
    }
    for (auto& s : lista) {
        if (tem_titulo(*s)) {
            e.sessao = std::move(s);
            return e;
        }
    }
    return e;
}

std::optional<std::string> MidiaDoSistema::capa(SessaoDeMidia& s, const std::string& chave) {
    {
        auto g = capa_.travar();
        if (g->chave == chave && g->capa) return g->capa;
        // Another call is reading this very cover: it will be there at the next poll.
        if (!g->lendo.insert(chave).second) return std::nullopt;
    }
    std::optional<std::string> lida;
    try {
        if (auto c = s.ler_capa(kLimiteDaCapa); c && !c->bytes.empty() && c->bytes.size() <= kLimiteDaCapa)
            lida = url_da_capa(*c);
    } catch (...) {
        capa_.travar()->lendo.erase(chave);
        throw;
    }
    auto g = capa_.travar();
    g->lendo.erase(chave);
    g->chave = chave;
    g->capa = lida;
    return lida;
}

std::optional<MidiaAgora> MidiaDoSistema::ler_midia_agora() {
    auto e = sessao_de_midia_atual();
    if (!e.sessao) return std::nullopt;
    auto& s = *e.sessao;
    auto p = s.propriedades();
    if (!p || !p->titulo || !tem_texto(*p->titulo)) return std::nullopt;
    MidiaAgora m;
    m.titulo = *p->titulo;
    m.artista = p->artista.value_or("");
    m.album = p->album.value_or("");
    const std::string id = s.id_do_app().value_or("");
    m.tocando = s.reproducao() == Reproducao::Tocando;
    if (auto c = s.controles()) {
        m.pode_voltar = c->anterior;
        m.pode_avancar = c->proxima;
    }
    if (auto t = s.linha_do_tempo()) {
        const double fim = t->fim.value_or(0);
        const double pos = t->posicao.value_or(0);
        if (fim > 0) {
            m.duracao = fim;
            m.posicao = std::clamp(pos, 0.0, fim);
        }
    }
    const std::string chave = id + '\x1f' + m.titulo + '\x1f' + m.artista + '\x1f' + m.album;
    m.capa = capa(s, chave);
    m.app = nome_do_app(id);
    return m;
}

nucleo::Status MidiaDoSistema::enviar_comando_de_midia(std::string_view acao) {
    const auto a = acao_de_midia(acao);
    if (!a) return nucleo::Erro{std::string(kComandoDesconhecido)};
    auto e = sessao_de_midia_atual();
    if (e.sessao) return e.sessao->enviar(*a);
    // Whether a player took the key cannot be known; the reply is the same.
    // With no player on the bus at all the page says so after its next read.
    if (e.sessoes && e.sessoes->lista().empty())
        nucleo::registrar_aviso_uma_vez("sem-player", "midia",
                                        "nenhum player de mídia aberto: a tecla de mídia foi enviada sem resposta");
    if (auto s = teclas_->pressionar(*a); !s) nucleo::registrar_aviso_uma_vez("teclas-de-midia", "midia", s.erro());
    return nucleo::Status::sucesso();
}

void to_json(nucleo::Json& j, const MidiaAgora& m) { nucleo::escrever_registro(j, m); }

}  // namespace trelvo::sistema
