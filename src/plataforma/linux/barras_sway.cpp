#include "plataforma/linux/barras_sway.hpp"

#include <cerrno>
#include <mutex>

#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/utilidades.hpp"
#include "plataforma/linux/ipc_sway.hpp"

namespace trelvo::plataforma {

namespace {

constexpr const char* kOrigem = "barra-windows";
// The file holds a short list: anything longer is not one this wrote.
constexpr std::uintmax_t kMaiorArquivo = 16 * 1024;

// A bar's mode as sway tells it; none when the reply isn't a bar's.
std::optional<std::string> modo_da_barra(const std::string& id) {
    const auto r = pedir_ao_sway(kSwayBarras, id);
    if (!r) return std::nullopt;
    const auto j = nucleo::ler_json(*r);
    if (!j || !j->is_object()) return std::nullopt;
    const auto m = j->find("mode");
    if (m == j->end() || !m->is_string() || !modo_de_barra_sway(m->get<std::string>())) return std::nullopt;
    return m->get<std::string>();
}

std::vector<std::string> ids_atuais() {
    const auto r = pedir_ao_sway(kSwayBarras, {});
    if (!r) return {};
    const auto j = nucleo::ler_json(*r);
    return j ? ids_das_barras_sway(*j) : std::vector<std::string>{};
}

class BarrasSway final : public BarraTarefas {
public:
    explicit BarrasSway(std::optional<std::filesystem::path> arquivo) : arquivo_(std::move(arquivo)) {}

    bool serve_auto_ocultar() override { return false; }

    // sway says when a bar's configuration changes (its mode set by a command, a reload): the
    // keeper sleeps until it does, rather than asking at intervals.
    bool avisa_mudancas() override {
        std::lock_guard lk(m_eventos_);
        if (!eventos_) eventos_ = EventosDoSway::assinar(R"(["barconfig_update"])");
        return eventos_ != nullptr;
    }
    // sway tells every change of its bars: the wait lasts until one, or until acordar. A lost
    // connection is made again; while sway can't be reached, the wait is `ate`.
    void esperar_mudanca(std::chrono::milliseconds ate) override {
        EventosDoSway* e = nullptr;
        {
            std::lock_guard lk(m_eventos_);
            e = eventos_.get();
        }
        if (!e) return;
        if (!e->fechada() && e->esperar(std::nullopt) != EventosDoSway::Fim::fechada) return;
        nucleo::registrar_aviso_uma_vez("barras-sway-eventos", kOrigem,
                                        "a conexão de eventos do sway caiu: assinada de novo");
        auto nova = EventosDoSway::assinar(R"(["barconfig_update"])");
        if (!nova) {
            // The wait still ends on acordar.
            (void)e->esperar(ate);
            return;
        }
        std::lock_guard lk(m_eventos_);
        antigas_.push_back(std::move(eventos_));
        eventos_ = std::move(nova);
    }
    void acordar() override {
        std::lock_guard lk(m_eventos_);
        if (eventos_) eventos_->acordar();
    }

    bool existe() override {
        std::lock_guard lk(m_);
        return !ids_atuais().empty() || !ocultas().empty();
    }
    std::optional<std::int64_t> ler_estado() override {
        if (!existe()) return std::nullopt;
        return 0;
    }
    void definir_estado(std::int64_t) override {}

    // Each bar not invisible is recorded with its mode, then made invisible; a bar
    // recorded earlier keeps the mode first recorded (a reload of sway's configuration
    // shows it again in that mode, and it is hidden again).
    void esconder_primaria() override {
        std::lock_guard lk(m_);
        std::vector<BarraSwayOculta> gravadas = ocultas();
        std::vector<std::string> esconder;
        for (const auto& id : ids_atuais()) {
            const auto modo = modo_da_barra(id);
            if (!modo || *modo == "invisible") continue;
            esconder.push_back(id);
            bool ja = false;
            for (const auto& g : gravadas) ja = ja || g.id == id;
            if (!ja) gravadas.push_back({id, *modo});
        }
        if (esconder.empty()) return;
        // Without the record nothing could give them back later: they stay as they are.
        if (!arquivo_) {
            nucleo::registrar_aviso_uma_vez("barras-sway-sem-pasta", kOrigem,
                                            "as barras do sway ficam à mostra: sem pasta de dados");
            return;
        }
        if (const auto s = nucleo::gravar_arquivo_atomico(*arquivo_, texto_das_barras_ocultas(gravadas)); !s) {
            nucleo::registrar_log("erro", kOrigem,
                                  "as barras do sway ficam à mostra: " + arquivo_->string() + ": " + s.erro());
            return;
        }
        for (const auto& id : esconder)
            if (const auto s = comando_do_sway("bar " + id + " mode invisible"); !s)
                nucleo::registrar_aviso_uma_vez("barras-sway-esconder", kOrigem, s.erro());
    }

    // Every recorded bar gets its mode back; the record goes once all did.
    void mostrar_todas() override {
        std::lock_guard lk(m_);
        const std::vector<BarraSwayOculta> gravadas = ocultas();
        if (gravadas.empty()) return;
        std::vector<BarraSwayOculta> restam;
        for (const auto& b : gravadas)
            if (const auto s = comando_do_sway("bar " + b.id + " mode " + b.modo); !s) {
                nucleo::registrar_log("aviso", kOrigem, s.erro());
                // A bar sway no longer has is gone, not waiting to come back.
                if (!ids_contem(b.id)) continue;
                restam.push_back(b);
            }
        std::error_code ec;
        if (restam.empty()) std::filesystem::remove(*arquivo_, ec);
        else (void)nucleo::gravar_arquivo_atomico(*arquivo_, texto_das_barras_ocultas(restam));
    }

    bool primaria_visivel() override {
        std::lock_guard lk(m_);
        for (const auto& id : ids_atuais())
            if (const auto modo = modo_da_barra(id); modo && *modo != "invisible") return true;
        return false;
    }

private:
    static bool ids_contem(const std::string& id) {
        for (const auto& i : ids_atuais())
            if (i == id) return true;
        return false;
    }

    std::vector<BarraSwayOculta> ocultas() const {
        if (!arquivo_) return {};
        int codigo = 0;
        const auto texto = nucleo::ler_arquivo(*arquivo_, &codigo, kMaiorArquivo);
        if (!texto) {
            if (codigo != ENOENT && codigo != ENOTDIR)
                nucleo::registrar_aviso_uma_vez("barras-sway-arquivo", kOrigem,
                                                arquivo_->string() + " ilegível: " + texto.erro());
            return {};
        }
        auto lidas = ler_barras_ocultas(*texto);
        if (!lidas) {
            nucleo::registrar_aviso_uma_vez("barras-sway-arquivo", kOrigem,
                                            arquivo_->string() + " não é uma lista de barras do sway");
            return {};
        }
        return *lidas;
    }

    std::mutex m_;
    std::optional<std::filesystem::path> arquivo_;
    std::mutex m_eventos_;
    std::unique_ptr<EventosDoSway> eventos_;
    // Connections replaced after they ended, kept until the end: a waker may hold one a moment.
    std::vector<std::unique_ptr<EventosDoSway>> antigas_;
};

}  // namespace

bool palavra_simples_para_o_sway(std::string_view p) {
    if (p.empty() || p.size() > 64) return false;
    for (const char ch : p) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                        ch == '-' || ch == '.';
        if (!ok) return false;
    }
    return true;
}

bool modo_de_barra_sway(std::string_view m) { return m == "dock" || m == "hide" || m == "invisible" || m == "overlay"; }

std::string texto_das_barras_ocultas(const std::vector<BarraSwayOculta>& barras) {
    nucleo::Json lista = nucleo::Json::array();
    for (const auto& b : barras) {
        nucleo::Json item = nucleo::Json::object();
        item["id"] = b.id;
        item["modo"] = b.modo;
        lista.push_back(std::move(item));
    }
    nucleo::Json j = nucleo::Json::object();
    j["barras"] = std::move(lista);
    return j.dump();
}

std::optional<std::vector<BarraSwayOculta>> ler_barras_ocultas(std::string_view texto) {
    const auto j = nucleo::ler_json(texto);
    if (!j || !j->is_object()) return std::nullopt;
    const auto lista = j->find("barras");
    if (lista == j->end() || !lista->is_array() || lista->size() > kMaxBarrasSway) return std::nullopt;
    std::vector<BarraSwayOculta> r;
    for (const auto& item : *lista) {
        if (!item.is_object()) return std::nullopt;
        const auto id = item.find("id");
        const auto modo = item.find("modo");
        if (id == item.end() || modo == item.end() || !id->is_string() || !modo->is_string()) return std::nullopt;
        BarraSwayOculta b{id->get<std::string>(), modo->get<std::string>()};
        // A mode that would hide it again, or a word that can't go into a command, is not ours.
        if (!palavra_simples_para_o_sway(b.id) || !modo_de_barra_sway(b.modo) || b.modo == "invisible")
            return std::nullopt;
        r.push_back(std::move(b));
    }
    return r;
}

std::vector<std::string> ids_das_barras_sway(const nucleo::Json& resposta) {
    std::vector<std::string> r;
    if (!resposta.is_array()) return r;
    for (const auto& id : resposta) {
        if (!id.is_string()) continue;
        const auto texto = id.get<std::string>();
        if (!palavra_simples_para_o_sway(texto)) {
            nucleo::registrar_aviso_uma_vez("barras-sway-id", kOrigem,
                                            "uma barra do sway fica à mostra: seu id não vai num comando");
            continue;
        }
        if (r.size() == kMaxBarrasSway) break;
        r.push_back(texto);
    }
    return r;
}

std::unique_ptr<BarraTarefas> criar_barras_sway(std::optional<std::filesystem::path> arquivo) {
    if (!sessao_do_sway()) return nullptr;
    if (!arquivo)
        if (const auto d = nucleo::pasta_de_dados()) arquivo = *d / kArquivoBarrasSway;
    return std::make_unique<BarrasSway>(std::move(arquivo));
}

bool sessao_do_sway() {
    static const bool sway = [] { return pedir_ao_sway(kSwayBarras, {}).ok(); }();
    return sway;
}

}  // namespace trelvo::plataforma
