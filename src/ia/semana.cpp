#include "ia/semana.hpp"

#include <cerrno>
#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "nucleo/log.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::ia {

namespace {

// One read-modify-write of the file at a time in this process.
std::mutex& trava_semana() {
    static std::mutex m;
    return m;
}

struct Carregado {
    std::vector<LeituraSemana> pontos;
    std::optional<std::string> ilegivel;  // why the file present could not be taken
};

Carregado carregar(const std::filesystem::path& arquivo) {
    int codigo = 0;
    auto texto = nucleo::ler_arquivo(arquivo, &codigo, kMaiorArquivoSemana);
    if (!texto) {
        if (codigo == ENOENT || codigo == ENOTDIR) return {};
        return {{}, codigo == EFBIG ? "maior que " + std::to_string(kMaiorArquivoSemana >> 20) + " MiB" : texto.erro()};
    }
    auto doc = nucleo::ler_json(*texto);
    if (!doc) return {{}, doc.erro()};
    if (!doc->is_array()) return {{}, "não é uma lista"};
    try {
        return {doc->get<std::vector<LeituraSemana>>(), std::nullopt};
    } catch (const std::exception& e) {
        return {{}, e.what()};
    }
}

// A file that can't be read counts as empty; it is set aside before the
// first write replaces it. False when it could not be moved: nothing may be
// written over it.
bool por_de_lado(const std::filesystem::path& arquivo, const std::string& motivo) {
    auto primeiro = arquivo;
    primeiro += ".corrompido";
    const auto copia = nucleo::por_de_lado(arquivo, primeiro);
    const std::string nome = arquivo.filename().string();
    if (!copia) {
        nucleo::registrar_aviso_uma_vez("claude-semana-ilegivel", "ia",
                                        nome + " ilegível (" + motivo + ") e não pôde ser posto de lado (" +
                                            copia.erro() + "): nada será gravado sobre ele");
        return false;
    }
    if (*copia)
        nucleo::registrar_log("aviso", "ia",
                              nome + " ilegível, guardado como " + (*copia)->filename().string() + ": " + motivo);
    return true;
}

}  // namespace

std::optional<std::filesystem::path> caminho_claude_semana(const LugaresIa& l) {
    if (!l.dados) return std::nullopt;
    return *l.dados / "claude-semana.json";
}

void to_json(nucleo::Json& o, const LeituraSemana& p) { nucleo::escrever_registro(o, p); }

void from_json(const nucleo::Json& o, LeituraSemana& p) {
    if (!o.is_object()) throw std::invalid_argument("ponto da semana não é um objeto");
    const auto em = o.find("em");
    const auto pct = o.find("pct");
    if (em == o.end() || pct == o.end() || !em->is_number_integer() || !pct->is_number())
        throw std::invalid_argument("ponto da semana sem em inteiro e pct numérico");
    // An unsigned value beyond the signed range is no usable time.
    if (em->is_number_unsigned() && em->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        throw std::invalid_argument("ponto da semana fora do intervalo");
    p = {em->get<std::int64_t>(), pct->get<double>()};
}

std::vector<LeituraSemana> registrar_semana(const std::optional<ConsultaClaude>& consulta,
                                            const std::optional<std::filesystem::path>& arquivo, std::int64_t agora) {
    if (!consulta || !consulta->leitura_remota || !consulta->leitura_remota->semana) return {};
    const Janela& semana = *consulta->leitura_remota->semana;
    const std::int64_t ref = semana.zeraEm.value_or(agora);

    std::lock_guard lk(trava_semana());
    std::vector<LeituraSemana> pontos;
    const std::int64_t limite = ref < std::numeric_limits<std::int64_t>::min() + kJanelaSemana
                                    ? std::numeric_limits<std::int64_t>::min()
                                    : ref - kJanelaSemana;
    bool gravavel = true;
    if (arquivo) {
        Carregado lido = carregar(*arquivo);
        for (auto& p : lido.pontos)
            if (p.em >= limite) pontos.push_back(p);
        if (lido.ilegivel) gravavel = por_de_lado(*arquivo, *lido.ilegivel);
    }
    bool adicionar = pontos.empty();
    if (!adicionar) {
        const auto& ultimo = pontos.back();
        const bool mudou = !(std::fabs(semana.pct - ultimo.pct) < std::numeric_limits<double>::epsilon());
        // agora is never negative, so agora - 299 can't overflow.
        adicionar = agora != ultimo.em && (ultimo.em < agora - 299 || mudou);
    }
    if (!adicionar) return pontos;
    pontos.push_back({agora, semana.pct});
    if (pontos.size() > kMaxPontosSemana) pontos.erase(pontos.begin(), pontos.end() - kMaxPontosSemana);
    // A failed write leaves the old file; the reply still carries the update.
    if (arquivo && gravavel) {
        if (auto s = nucleo::gravar_arquivo_atomico(*arquivo, nucleo::json_compacto(nucleo::Json(pontos))); !s)
            nucleo::registrar_aviso_uma_vez("claude-semana", "ia",
                                            "não foi possível gravar claude-semana.json: " + s.erro());
    }
    return pontos;
}

}  // namespace trelvo::ia
