#include "sistema/ferramentas/tempo_de_tela.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <set>
#include <system_error>

#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/thread.hpp"
#include "nucleo/utf8.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::sistema {

namespace fs = std::filesystem;

HoraLocal hora_local(std::chrono::system_clock::time_point t) {
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&s, &tm);
    char dia[48];
    std::snprintf(dia, sizeof dia, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return {dia, std::clamp(tm.tm_hour, 0, 23)};
}

std::optional<fs::path> caminho_tempo_de_tela() {
    auto d = nucleo::pasta_de_dados();
    if (!d) return std::nullopt;
    return *d / "tempo-de-tela.json";
}

std::optional<RegistroTempoDeTela> ler_registro_tempo_de_tela(std::string_view texto) {
    if (texto.starts_with("\xEF\xBB\xBF")) return std::nullopt;
    // A key given twice anywhere makes the file unreadable (the reader's default).
    auto lido = nucleo::ler_json(texto);
    if (!lido || !lido->is_object()) return std::nullopt;
    nucleo::Json& j = *lido;
    if (!j.contains("dias") || !j["dias"].is_object()) return std::nullopt;
    RegistroTempoDeTela r;
    for (const auto& [dia, apps] : j["dias"].items()) {
        if (!apps.is_object()) return std::nullopt;
        auto& d = r.dias[dia];
        for (const auto& [nome, seg] : apps.items()) {
            if (!seg.is_number_unsigned()) return std::nullopt;
            d[nome] = seg.get<std::uint64_t>();
        }
    }
    if (j.contains("horas")) {
        if (!j["horas"].is_object()) return std::nullopt;
        for (const auto& [dia, lista] : j["horas"].items()) {
            if (!lista.is_array()) return std::nullopt;
            auto& h = r.horas[dia];
            for (const auto& seg : lista) {
                if (!seg.is_number_unsigned()) return std::nullopt;
                h.push_back(seg.get<std::uint64_t>());
            }
        }
    }
    return r;
}

std::string escrever_registro_tempo_de_tela(const RegistroTempoDeTela& r) {
    nucleo::Json j = nucleo::Json::object();
    j["dias"] = nucleo::Json::object();
    for (const auto& [dia, apps] : r.dias) {
        nucleo::Json a = nucleo::Json::object();
        for (const auto& [nome, seg] : apps) a[nome] = seg;
        j["dias"][dia] = std::move(a);
    }
    j["horas"] = nucleo::Json::object();
    for (const auto& [dia, h] : r.horas) j["horas"][dia] = h;
    return j.dump();
}

std::string nome_do_programa(std::string_view caminho) {
    const auto barra = caminho.find_last_of("/\\");
    std::string_view nome = barra == std::string_view::npos ? caminho : caminho.substr(barra + 1);
    if (nome.ends_with(".exe") || nome.ends_with(".EXE")) nome.remove_suffix(4);
    // File names are bytes: one in another encoding still counts, under a
    // name the history file and the page can carry.
    return nucleo::utf8_com_substituicao(nome, true);
}

TempoDeTela::TempoDeTela(plataforma::PrimeiroPlano& fonte, nucleo::Relogio& relogio, Opcoes op)
    : fonte_(fonte), relogio_(relogio), op_(std::move(op)) {
    trabalhador_.ao_acordar([this] {
        std::lock_guard lk(m_);
        cv_.notify_one();
    });
}

TempoDeTela::~TempoDeTela() { parar(); }

void TempoDeTela::ligar(bool ligar) {
    std::unique_lock lk(m_);
    if (ligar) {
        if (proximo_tique_) return;
        proximo_tique_ = relogio_.monotonico() + kPassoTempoDeTela;
        if (op_.thread && !trabalhador_.rodando() && !trabalhador_.parado())
            (void)trabalhador_.iniciar([this] { executar(); });
        cv_.notify_one();
        return;
    }
    if (proximo_tique_) {
        proximo_tique_.reset();
        cv_.notify_one();
    }
    gravar_travado();
}

bool TempoDeTela::ligado() {
    std::lock_guard lk(m_);
    return proximo_tique_.has_value();
}

void TempoDeTela::parar() {
    {
        std::lock_guard lk(m_);
        proximo_tique_.reset();
        gravar_travado();
    }
    trabalhador_.parar();
}

void TempoDeTela::executar() {
    std::unique_lock lk(m_);
    while (!trabalhador_.parado()) {
        if (!proximo_tique_) {
            cv_.wait(lk, [&] { return trabalhador_.parado() || proximo_tique_.has_value(); });
            continue;
        }
        const auto falta = *proximo_tique_ - relogio_.monotonico();
        if (falta > std::chrono::steady_clock::duration::zero())
            cv_.wait_for(lk, std::chrono::ceil<std::chrono::milliseconds>(falta));
        if (trabalhador_.parado() || !proximo_tique_) continue;
        // An early wake (a switch, a spurious wake-up) only checks the save.
        if (relogio_.monotonico() >= *proximo_tique_) {
            try {
                amostrar_travado();
            } catch (const std::exception& e) {
                nucleo::registrar_log("erro", "sistema", std::string("tempo de tela: ") + e.what());
            }
        }
        if (proximo_tique_ && tiques_pendentes_ > 11) {
            try {
                gravar_travado();
            } catch (const std::exception& e) {
                nucleo::registrar_log("erro", "sistema", std::string("tempo de tela não gravado: ") + e.what());
            }
        }
    }
}

void TempoDeTela::amostrar() {
    std::lock_guard lk(m_);
    amostrar_travado();
    if (proximo_tique_ && tiques_pendentes_ > 11) gravar_travado();
}

void TempoDeTela::amostrar_travado() {
    // The next sample is 5 s after this one, not after the planned instant.
    if (proximo_tique_) proximo_tique_ = relogio_.monotonico() + kPassoTempoDeTela;
    if (auto ocioso = fonte_.ocioso_ms(); ocioso && *ocioso > kOciosoMaximoMs) return;
    const auto janela = fonte_.janela();
    if (!janela || janela->pid == op_.pid_proprio) return;
    const std::string nome = nome_do_programa(janela->caminho);
    // The desktop in front is nobody's time.
    if (nome.empty() || janela->area_de_trabalho) return;
    const HoraLocal agora = op_.local(relogio_.agora());
    carregar_travado();
    reg_.dias[agora.dia][nome] += 5;
    auto& h = reg_.horas[agora.dia];
    h.resize(24, 0);
    h[static_cast<std::size_t>(agora.hora)] += 5;
    while (reg_.dias.size() > 7) reg_.dias.erase(reg_.dias.begin());
    while (reg_.horas.size() > 2) reg_.horas.erase(reg_.horas.begin());
    ++tiques_pendentes_;
}

void TempoDeTela::carregar_travado() {
    if (carregado_) return;
    carregado_ = true;
    int codigo = 0;
    auto texto = nucleo::ler_arquivo(op_.arquivo, &codigo, kMaiorTempoDeTela);
    if (!texto && (codigo == ENOENT || codigo == ENOTDIR)) return;  // a missing file is an empty history
    if (texto) {
        if (auto r = ler_registro_tempo_de_tela(*texto)) {
            reg_ = std::move(*r);
            return;
        }
    }
    // An unreadable history is kept aside before the next save replaces it,
    // beside the copies of earlier ones.
    auto ao_lado = op_.arquivo;
    ao_lado.replace_extension("ilegivel.json");
    const auto copia = nucleo::por_de_lado(op_.arquivo, ao_lado);
    if (!copia) {
        ilegivel_no_lugar_ = true;
        nucleo::registrar_log(
            "erro", "sistema",
            "tempo-de-tela.json ilegível e não foi posto de lado, nada será gravado sobre ele: " + copia.erro());
    } else if (*copia)
        nucleo::registrar_log("aviso", "sistema",
                              "tempo-de-tela.json ilegível, guardado como " + (*copia)->filename().string());
}

void TempoDeTela::gravar_travado() {
    if (tiques_pendentes_ == 0 || !carregado_ || ilegivel_no_lugar_) return;
    if (!nucleo::criar_pastas(op_.arquivo.parent_path()))
        return;  // retried at the next wake while sampling, and at switch-off
    auto tmp = op_.arquivo;
    tmp.replace_extension("tmp");
    if (!nucleo::gravar_por_temporario(op_.arquivo, tmp, escrever_registro_tempo_de_tela(reg_))) return;
    tiques_pendentes_ = 0;
}

nucleo::Json TempoDeTela::consultar(bool apagar) {
    if (apagar) {
        std::lock_guard lk(m_);
        reg_ = {};
        carregado_ = true;
        tiques_pendentes_ = 0;
        std::error_code ec;
        fs::remove(op_.arquivo, ec);  // the history in memory is empty either way
        if (!ec) ilegivel_no_lugar_ = false;
    }
    RespostaTempoDeTela r;
    r.horas.assign(24, 0);
    {
        std::lock_guard lk(m_);
        carregar_travado();
        const HoraLocal hoje = op_.local(relogio_.agora());
        if (auto it = reg_.dias.find(hoje.dia); it != reg_.dias.end())
            for (const auto& [nome, seg] : it->second) {
                r.apps.push_back({nome, seg});
                r.total += seg;
            }
        for (const auto& [dia, a] : reg_.dias) {
            std::uint64_t soma = 0;
            for (const auto& [_, seg] : a) soma += seg;
            r.dias.emplace_back(dia, soma);
        }
        const HoraLocal agora = op_.local(relogio_.agora());
        if (auto it = reg_.horas.find(agora.dia); it != reg_.horas.end()) {
            r.horas = it->second;
            r.horas.resize(24, 0);
        }
        r.horaAgora = std::clamp(agora.hora, 0, 23);
    }
    std::stable_sort(r.apps.begin(), r.apps.end(),
                     [](const UsoDeApp& a, const UsoDeApp& b) { return a.segundos > b.segundos; });
    return nucleo::Json(r);
}

void to_json(nucleo::Json& j, const UsoDeApp& u) { nucleo::escrever_registro(j, u); }
void to_json(nucleo::Json& j, const RespostaTempoDeTela& r) { nucleo::escrever_registro(j, r); }

}  // namespace trelvo::sistema
