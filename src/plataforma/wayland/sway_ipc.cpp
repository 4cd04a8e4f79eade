#include "plataforma/wayland/sway_ipc.hpp"

#include <unistd.h>

#include <cstdlib>

#include "nucleo/contexto_do_erro.hpp"
#include "nucleo/log.hpp"

#include <functional>

namespace trelvo::plataforma::wayland {

std::uint32_t processo_na_arvore_do_sway(const nucleo::Json& arvore, std::string_view app_id, std::string_view titulo) {
    std::uint32_t achado = 0;
    bool varios = false;
    // The tree's own depth is bounded by its reader; the walk is bounded too.
    std::function<void(const nucleo::Json&, int)> visitar = [&](const nucleo::Json& n, int nivel) {
        if (!n.is_object() || nivel > 64 || varios) return;
        const auto nome = n.find("name");
        const auto pid = n.find("pid");
        if (nome != n.end() && nome->is_string() && *nome == titulo && pid != n.end() && pid->is_number_unsigned()) {
            std::string id;
            if (const auto a = n.find("app_id"); a != n.end() && a->is_string()) id = a->get<std::string>();
            if (const auto x = n.find("window_properties"); id.empty() && x != n.end() && x->is_object())
                if (const auto c = x->find("class"); c != x->end() && c->is_string()) id = c->get<std::string>();
            const auto p = pid->get<std::uint64_t>();
            if (id == app_id && p > 0 && p <= 0xFFFFFFFFu) {
                if (achado != 0 && achado != p) varios = true;
                achado = static_cast<std::uint32_t>(p);
            }
        }
        for (const char* k : {"nodes", "floating_nodes"})
            if (const auto f = n.find(k); f != n.end() && f->is_array())
                for (const auto& filho : *f) visitar(filho, nivel + 1);
    };
    visitar(arvore, 0);
    return varios ? 0 : achado;
}

std::optional<ConteinerSway> conteiner_na_arvore_do_sway(const nucleo::Json& arvore, std::string_view app_id,
                                                         std::string_view titulo) {
    std::optional<ConteinerSway> achado;
    bool varios = false;
    // The scratchpad is the workspace "__i3_scratch"; a window shown from it floats on another.
    std::function<void(const nucleo::Json&, int, bool)> visitar = [&](const nucleo::Json& n, int nivel,
                                                                      bool no_rascunho) {
        if (!n.is_object() || nivel > 64 || varios) return;
        const auto nome = n.find("name");
        const auto tipo = n.find("type");
        const bool area = tipo != n.end() && tipo->is_string() && *tipo == "workspace";
        if (area) no_rascunho = nome != n.end() && nome->is_string() && *nome == "__i3_scratch";
        const auto id = n.find("id");
        if (!area && nome != n.end() && nome->is_string() && *nome == titulo && id != n.end() &&
            id->is_number_integer() && n.contains("pid")) {
            std::string classe;
            if (const auto a = n.find("app_id"); a != n.end() && a->is_string()) classe = a->get<std::string>();
            if (const auto x = n.find("window_properties"); classe.empty() && x != n.end() && x->is_object())
                if (const auto c = x->find("class"); c != x->end() && c->is_string()) classe = c->get<std::string>();
            if (classe == app_id) {
                if (achado) varios = true;
                achado = ConteinerSway{id->get<std::int64_t>(), no_rascunho,
                                       tipo != n.end() && tipo->is_string() && *tipo == "floating_con"};
            }
        }
        for (const char* k : {"nodes", "floating_nodes"})
            if (const auto f = n.find(k); f != n.end() && f->is_array())
                for (const auto& filho : *f) visitar(filho, nivel + 1, no_rascunho);
    };
    visitar(arvore, 0, false);
    if (varios) return std::nullopt;
    return achado;
}

}  // namespace trelvo::plataforma::wayland

namespace trelvo::plataforma::wayland {

std::vector<std::uint32_t> processos_pelo_sway(const std::vector<Toplevel>& toplevels) {
    std::vector<std::uint32_t> r(toplevels.size(), 0);
    if (toplevels.empty()) return r;
    const auto resposta = pedir_ao_sway(kSwayArvore, {});
    if (!resposta) {
        nucleo::registrar_aviso_uma_vez(
            "processo-toplevel", "janelas",
            "o processo de uma janela nativa é desconhecido: o compositor não o diz (" + resposta.erro() + ")");
        return r;
    }
    const auto arvore = nucleo::ler_json(*resposta);
    if (!arvore) {
        nucleo::registrar_aviso_uma_vez("processo-toplevel-arvore", "janelas",
                                        "árvore do sway ilegível: " + arvore.erro());
        return r;
    }
    for (std::size_t i = 0; i < toplevels.size(); ++i)
        r[i] = processo_na_arvore_do_sway(*arvore, toplevels[i].app_id, toplevels[i].titulo);
    return r;
}

std::uint32_t processo_pelo_sway(const Toplevel& t) { return processos_pelo_sway({t}).front(); }

}  // namespace trelvo::plataforma::wayland

namespace trelvo::plataforma::wayland {

std::string comando_da_area_de_trabalho_sway(const nucleo::Json& areas) {
    if (areas.is_array())
        for (const auto& a : areas) {
            if (!a.is_object()) continue;
            const auto focada = a.find("focused");
            const auto nome = a.find("name");
            if (focada != a.end() && focada->is_boolean() && focada->get<bool>() && nome != a.end() &&
                nome->is_string() && nome->get<std::string>() == kAreaDaMesaSway)
                return "workspace back_and_forth";
        }
    return "workspace " + std::string(kAreaDaMesaSway);
}

nucleo::Status alternar_area_de_trabalho_sway() {
    const auto areas = pedir_ao_sway(kSwayAreas, {});
    if (!areas) return areas.falha();
    const auto lidas = nucleo::ler_json(*areas);
    if (!lidas) return nucleo::com_contexto("áreas do sway ilegíveis: ", lidas.falha());
    const auto r = pedir_ao_sway(kSwayComando, comando_da_area_de_trabalho_sway(*lidas));
    if (!r) return r.falha();
    // One result per command: {"success": false, "error": ...} when sway refused it.
    const auto resultado = nucleo::ler_json(*r);
    if (!resultado || !resultado->is_array() || resultado->empty() || !(*resultado)[0].is_object() ||
        !(*resultado)[0].value("success", false))
        return nucleo::erro("o sway recusou a troca de área de trabalho");
    return nucleo::Status::sucesso();
}

}  // namespace trelvo::plataforma::wayland

namespace trelvo::plataforma::wayland {

std::vector<FlutuanteSway> flutuantes_do_processo_no_sway(const nucleo::Json& arvore, std::uint32_t pid) {
    std::vector<FlutuanteSway> r;
    std::function<void(const nucleo::Json&, int)> visitar = [&](const nucleo::Json& n, int nivel) {
        if (!n.is_object() || nivel > 64 || r.size() >= 64) return;
        const auto tipo = n.find("type");
        if (tipo != n.end() && tipo->is_string() && *tipo == "workspace") {
            const auto nome = n.find("name");
            if (nome != n.end() && nome->is_string() && *nome == "__i3_scratch") return;
        }
        if (tipo != n.end() && tipo->is_string() && *tipo == "floating_con") {
            const auto id = n.find("id");
            const auto p = n.find("pid");
            const auto ret = n.find("rect");
            if (id != n.end() && id->is_number_integer() && p != n.end() && p->is_number_unsigned() &&
                p->get<std::uint64_t>() == pid && ret != n.end() && ret->is_object()) {
                const auto x = ret->find("x");
                const auto y = ret->find("y");
                if (x != ret->end() && x->is_number_integer() && y != ret->end() && y->is_number_integer())
                    r.push_back({id->get<std::int64_t>(), x->get<std::int64_t>(), y->get<std::int64_t>()});
            }
        }
        for (const char* k : {"nodes", "floating_nodes"})
            if (const auto f = n.find(k); f != n.end() && f->is_array())
                for (const auto& filho : *f) visitar(filho, nivel + 1);
    };
    visitar(arvore, 0);
    return r;
}

std::vector<std::string> comandos_para_repor_no_sway(const std::vector<FlutuanteSway>& antes,
                                                     const std::vector<FlutuanteSway>& agora) {
    // Moved by the difference: the tree's rect and an absolute move count the title bar differently.
    std::vector<std::string> r;
    const auto passo = [&](std::int64_t id, const char* mais, const char* menos, std::int64_t d) {
        if (d != 0)
            r.push_back("[con_id=" + std::to_string(id) + "] move " + (d > 0 ? mais : menos) + " " +
                        std::to_string(d > 0 ? d : -d) + " px");
    };
    for (const auto& a : antes)
        for (const auto& b : agora)
            if (b.id == a.id) {
                passo(a.id, "right", "left", a.x - b.x);
                passo(a.id, "down", "up", a.y - b.y);
            }
    return r;
}

namespace {

nucleo::Resultado<std::vector<FlutuanteSway>> ler_flutuantes(std::chrono::milliseconds prazo) {
    const auto resposta = pedir_ao_sway(kSwayArvore, {}, prazo);
    if (!resposta) return resposta.falha();
    const auto arvore = nucleo::ler_json(*resposta);
    if (!arvore) return nucleo::com_contexto("árvore do sway ilegível: ", arvore.falha());
    return flutuantes_do_processo_no_sway(*arvore, static_cast<std::uint32_t>(::getpid()));
}

}  // namespace

std::vector<FlutuanteSway> ler_flutuantes_proprios_no_sway() {
    // Another compositor moves nothing with the zone: nothing to read there.
    const char* sway = std::getenv("SWAYSOCK");
    if (!sway || !*sway) return {};
    // Read on the bar's own thread, not the page's: a busy sway is given longer than a command.
    auto r = ler_flutuantes(std::chrono::milliseconds(4000));
    if (!r) {
        nucleo::registrar_aviso_uma_vez("flutuantes-sway-ler", "appbar",
                                        "as janelas flutuantes não serão repostas: " + r.erro());
        return {};
    }
    return std::move(*r);
}

nucleo::Resultado<int> repor_flutuantes_no_sway(const std::vector<FlutuanteSway>& antes) {
    if (antes.empty()) return 0;
    const auto agora = ler_flutuantes(std::chrono::milliseconds(1000));
    if (!agora) return agora.falha();
    int movidas = 0;
    for (const auto& c : comandos_para_repor_no_sway(antes, *agora)) {
        const auto r = pedir_ao_sway(kSwayComando, c);
        if (!r) return r.falha();
        // One result per command: {"success": false, "error": ...} when sway refused it.
        const auto resultado = nucleo::ler_json(*r);
        if (!resultado || !resultado->is_array() || resultado->empty() || !(*resultado)[0].is_object() ||
            !(*resultado)[0].value("success", false))
            return nucleo::erro("o sway recusou: " + c);
        ++movidas;
    }
    return movidas;
}

}  // namespace trelvo::plataforma::wayland
