#include "plataforma/wayland/sway_ipc.hpp"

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
