#include "nucleo/config.hpp"

#include <algorithm>
#include <cmath>

namespace trelvo {

const std::vector<std::string>& widgets_padrao() {
    static const std::vector<std::string> v{"midia", "agenda", "ia-claude", "ia-codex",
                                            "desempenho", "volume", "clima", "relogio"};
    return v;
}

Configuracao config_padrao() { return Configuracao{}; }

Cidade cidade_padrao() { return Cidade{}; }

// ---------------------------------------------------------------- writing

namespace {

Json cidade_para_valor(const Cidade& c) {
    Json j = Json::object();
    j["nome"] = c.nome;
    j["latitude"] = c.latitude;
    j["longitude"] = c.longitude;
    j["pais"] = c.pais;
    j["regiao"] = c.regiao;
    if (!c.uf.empty()) j["uf"] = c.uf;
    return j;
}

}  // namespace

Json config_para_valor(const Configuracao& c) {
    Json j = Json::object();
    j["consentimentoRespondido"] = c.consentimentoRespondido;
    j["boasVindasConcluida"] = c.boasVindasConcluida ? Json(*c.boasVindasConcluida) : Json(nullptr);
    if (c.widgetsIniciaisAutomaticos) j["widgetsIniciaisAutomaticos"] = true;
    if (c.larguraMonitorBoasVindas) {
        const double l = *c.larguraMonitorBoasVindas;
        j["larguraMonitorBoasVindas"] = std::isfinite(l) ? Json(l) : Json(nullptr);
    }
    j["barraWindows"] = texto_enum(c.barraWindows);
    j["posicao"] = texto_enum(c.posicao);
    j["formato"] = texto_enum(c.formato);
    j["tamanho"] = texto_enum(c.tamanho);
    j["tema"] = texto_enum(c.tema);
    j["corDestaque"] = texto_enum(c.corDestaque);
    j["idioma"] = texto_enum(c.idioma);
    j["vidro"] = c.vidro;
    j["widgets"] = c.widgets;
    j["ordemApps"] = c.ordemApps;
    j["cidade"] = cidade_para_valor(c.cidade);
    j["iniciarComWindows"] = c.iniciarComWindows;
    Json opcoes = Json::object();
    for (const auto& [id, valor] : c.opcoesWidgets) opcoes[id] = valor;  // std::map: byte order
    j["opcoesWidgets"] = std::move(opcoes);
    j["esconderModo"] = texto_enum(c.esconderModo);
    Json grupos = Json::array();
    for (const auto& g : c.gruposApps) {
        Json o = Json::object();
        o["id"] = g.id;
        o["nome"] = g.nome;
        o["membros"] = g.membros;
        grupos.push_back(std::move(o));
    }
    j["gruposApps"] = std::move(grupos);
    Json fixados = Json::array();
    for (const auto& f : c.fixadosSoltos) {
        Json o = Json::object();
        o["nome"] = f.nome;
        o["atalho"] = f.atalho;
        o["alvo"] = f.alvo;
        o["app"] = f.app;
        fixados.push_back(std::move(o));
    }
    j["fixadosSoltos"] = std::move(fixados);
    j["fixadosOcultos"] = c.fixadosOcultos;
    return j;
}

std::string config_para_json(const Configuracao& c) {
    return config_para_valor(c).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string config_para_json_bonito(const Configuracao& c) {
    return config_para_valor(c).dump(2, ' ', false, Json::error_handler_t::replace);
}

// ---------------------------------------------------------------- normalising

void normalizar_config(Configuracao& c) {
    if (!c.boasVindasConcluida) {
        if (!c.consentimentoRespondido) {
            if (c.widgets == widgets_padrao()) c.widgetsIniciaisAutomaticos = true;
            c.boasVindasConcluida = false;
        } else {
            c.boasVindasConcluida = true;
            c.widgetsIniciaisAutomaticos = false;
        }
    } else if (*c.boasVindasConcluida) {
        c.widgetsIniciaisAutomaticos = false;
    }
}

void migrar_widget_ia(Configuracao& c) {
    const bool na_lista = std::find(c.widgets.begin(), c.widgets.end(), "ia") != c.widgets.end();
    auto it = c.opcoesWidgets.find("ia");
    if (!na_lista && it == c.opcoesWidgets.end()) return;

    std::optional<Json> opcoes;
    if (it != c.opcoesWidgets.end()) {
        opcoes = std::move(it->second);
        c.opcoesWidgets.erase(it);
    }

    std::vector<std::string> nova;
    auto acrescentar = [&nova](const std::string& id) {
        if (std::find(nova.begin(), nova.end(), id) == nova.end()) nova.push_back(id);
    };
    for (const auto& id : c.widgets) {
        if (id == "ia") {
            acrescentar("ia-claude");
            acrescentar("ia-codex");
        } else {
            acrescentar(id);
        }
    }
    c.widgets = std::move(nova);

    if (opcoes) {
        c.opcoesWidgets.try_emplace("ia-claude", *opcoes);
        c.opcoesWidgets.try_emplace("ia-codex", *opcoes);
    }
}

}  // namespace trelvo
