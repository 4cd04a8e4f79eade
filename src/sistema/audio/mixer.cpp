#include "sistema/audio/mixer.hpp"

#include <algorithm>

#include "nucleo/utf8.hpp"
#include "plataforma/texto_unicode.hpp"
#include "sistema/audio/saidas.hpp"

namespace trelvo::sistema {

using plataforma::ConexaoDeSom;
using plataforma::Direcao;

std::string capitalizar_primeira_letra(std::string_view texto) {
    if (texto.empty()) return {};
    const std::size_t n = std::max<std::size_t>(1, nucleo::sequencia_utf8(texto, 0));
    return plataforma::maiusculas(texto.substr(0, n)) + std::string(texto.substr(n));
}

std::string nome_do_executavel(std::string_view caminho) {
    const auto barra = caminho.find_last_of("\\/");
    std::string_view nome = barra == std::string_view::npos ? caminho : caminho.substr(barra + 1);
    if (nome.size() > 3 && (nome.ends_with(".exe") || nome.ends_with(".EXE"))) nome.remove_suffix(4);
    return capitalizar_primeira_letra(nome);
}

nucleo::Resultado<std::vector<ParDeSessao>> listar_sessoes_de_audio(ConexaoDeSom& c) {
    auto padrao = c.padrao(Direcao::Saida);
    if (!padrao || !padrao->has_value()) return nucleo::erro(std::string(kNenhumaSaida), nucleo::TipoDeErro::ausente);
    auto sessoes = c.sessoes(**padrao);
    if (!sessoes) return sessoes.falha();
    // The default output went away during the call.
    if (!sessoes->has_value()) return nucleo::erro(std::string(kNenhumaSaida), nucleo::TipoDeErro::ausente);
    std::vector<ParDeSessao> r;
    for (const auto& s : **sessoes) {
        if (s.sons_do_sistema) r.push_back({0, s});
        else if (s.pid != 0) r.push_back({s.pid, s});
    }
    return r;
}

MixerDeSom::MixerDeSom(FontesDoMixer fontes) : fontes_(std::move(fontes)) {}

std::size_t MixerDeSom::icones_guardados() { return icones_.travar()->size(); }

std::optional<std::string> MixerDeSom::icone(const std::string& caminho) {
    if (!fontes_.icone_do_arquivo) return std::nullopt;
    {
        // A poisoned cache is used all the same: an entry is written whole or not at all.
        auto g = icones_.travar();
        if (auto it = g->find(caminho); it != g->end()) return it->second;
    }
    auto feito = fontes_.icone_do_arquivo(caminho);
    auto g = icones_.travar();
    // Another listing may have made it meanwhile; the first one stays.
    return g->emplace(caminho, std::move(feito)).first->second;
}

nucleo::Resultado<std::vector<SessaoDeSom>> MixerDeSom::ler_mixer(ConexaoDeSom& c) {
    auto pares = listar_sessoes_de_audio(c);
    if (!pares) return pares.falha();
    std::vector<SessaoDeSom> r;
    std::set<std::uint32_t> vistos;
    for (const auto& p : *pares) {
        if (vistos.count(p.pid)) continue;
        SessaoDeSom s;
        s.pid = p.pid;
        if (p.pid != 0) {
            const std::string caminho = fontes_.caminho_do_processo ? fontes_.caminho_do_processo(p.pid) : "";
            if (caminho.empty()) continue;
            s.icone = icone(caminho);
            s.nome = nome_do_executavel(caminho);
        }
        s.nivel = p.sessao.escalar ? nivel_do_escalar(*p.sessao.escalar) : 100;
        s.mudo = p.sessao.mudo.value_or(false);
        vistos.insert(p.pid);
        r.push_back(std::move(s));
    }
    std::vector<std::pair<std::string, std::size_t>> chaves;
    chaves.reserve(r.size());
    for (std::size_t i = 0; i < r.size(); ++i) chaves.emplace_back(plataforma::minusculas(r[i].nome), i);
    std::stable_sort(chaves.begin(), chaves.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SessaoDeSom> ordenada;
    ordenada.reserve(r.size());
    for (const auto& [_, i] : chaves) ordenada.push_back(std::move(r[i]));
    return ordenada;
}

nucleo::Resultado<std::vector<SessaoDeSom>> MixerDeSom::definir_volume_do_app(ConexaoDeSom& c, std::uint32_t pid,
                                                                              std::optional<std::uint8_t> nivel,
                                                                              std::optional<bool> mudo) {
    auto pares = listar_sessoes_de_audio(c);
    if (!pares) return pares.falha();
    for (const auto& p : *pares) {
        if (p.pid != pid) continue;
        if (nivel) {
            auto r = c.definir_volume_da_sessao(p.sessao.indice, escalar_do_nivel(*nivel));
            if (!r) return r.falha();
            if (!*r) continue;  // the stream ended meanwhile
        }
        if (mudo) {
            auto r = c.definir_mudo_da_sessao(p.sessao.indice, *mudo);
            if (!r) return r.falha();
        }
    }
    return ler_mixer(c);
}

void to_json(nucleo::Json& j, const SessaoDeSom& s) { nucleo::escrever_registro(j, s); }

}  // namespace trelvo::sistema
