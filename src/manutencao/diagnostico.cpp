#include "manutencao/diagnostico.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <deque>
#include <mutex>

#include "manutencao/redacao.hpp"
#include "manutencao/texto.hpp"
#include "nucleo/contexto_do_erro.hpp"
#include "nucleo/log.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/utf8.hpp"
#include "nucleo/utilidades.hpp"

namespace fs = std::filesystem;

namespace trelvo::manutencao {

namespace {

nucleo::Json texto_ou_nulo(const std::optional<std::string>& v) { return v ? nucleo::Json(*v) : nucleo::Json(nullptr); }

std::optional<std::string> arquitetura(const std::optional<std::string>& maquina) {
    if (!maquina) return std::nullopt;
    if (*maquina == "x86_64" || *maquina == "amd64") return "x64";
    if (*maquina == "aarch64" || *maquina == "arm64") return "arm64";
    return std::nullopt;
}

}  // namespace

std::span<const ChaveNoRelatorio> chaves_no_relatorio() {
    using enum NoRelatorio;
    static constexpr ChaveNoRelatorio kChaves[] = {
        {"consentimentoRespondido", Mostra},
        {"boasVindasConcluida", Mostra},
        {"widgetsIniciaisAutomaticos", Fora},
        {"larguraMonitorBoasVindas", Fora},
        {"barraWindows", Mostra},
        {"posicao", Mostra},
        {"formato", Mostra},
        {"tamanho", Mostra},
        {"tema", Mostra},
        {"corDestaque", Mostra},
        {"idioma", Mostra},
        {"vidro", Mostra},
        {"widgets", Fora},
        {"ordemApps", Fora},
        {"cidade", Fora},
        {"iniciarComWindows", Mostra},
        {"opcoesWidgets", Fora},
        {"esconderModo", Mostra},
        {"gruposApps", Fora},
        {"fixadosSoltos", Fora},
        {"fixadosOcultos", Fora},
    };
    return kChaves;
}

nucleo::Json resumo_da_gravada(const nucleo::Json& gravada) {
    nucleo::Json r = nucleo::Json::object();
    if (!gravada.is_object()) return r;
    const auto chaves = chaves_no_relatorio();
    for (const auto& item : gravada.items()) {
        const auto& chave = item.key();
        const auto d = std::find_if(chaves.begin(), chaves.end(), [&](const auto& c) { return c.chave == chave; });
        if (d != chaves.end() && d->no_relatorio == NoRelatorio::Mostra) r[chave] = item.value();
    }
    return r;
}

nucleo::Json resumo_config(const nucleo::Configuracao& c) {
    nucleo::Json r = resumo_da_gravada(nucleo::Json(c));
    if (auto it = r.find("boasVindasConcluida"); it != r.end() && it->is_null()) *it = c.consentimentoRespondido;
    return r;
}

std::string idioma_da_interface(nucleo::IdiomaConfig idioma, const aplicacao::IdiomaWindows& sistema) {
    switch (idioma) {
        case nucleo::IdiomaConfig::PtBr:
            return "pt-BR";
        case nucleo::IdiomaConfig::En:
            return "en";
        case nucleo::IdiomaConfig::Sistema:
            break;
    }
    return aplicacao::idioma_e_portugues(sistema.interface) ? "pt-BR" : "en";
}

nucleo::Json info_sistema(const FontesDoDiagnostico& f, nucleo::IdiomaConfig idioma) {
    const aplicacao::IdiomaWindows idioma_sistema = f.ler_idioma ? f.ler_idioma() : aplicacao::IdiomaWindows{};
    const plataforma::DadosDoSistema so = f.sistema ? f.sistema() : plataforma::DadosDoSistema{};

    nucleo::Json app = nucleo::Json::object();
    app["nome"] = f.nome_produto;
    app["versao"] = f.versao_app;
    app["idioma"] = idioma_da_interface(idioma, idioma_sistema);

    // The distribution's name and version, and the kernel in the edition's place.
    nucleo::Json so_json = nucleo::Json::object();
    so_json["nome"] = texto_ou_nulo(so.nome);
    so_json["versao"] = texto_ou_nulo(so.versao);
    so_json["build"] = nullptr;
    so_json["edicao"] = texto_ou_nulo(so.nucleo);
    so_json["arquitetura"] = texto_ou_nulo(arquitetura(so.maquina));
    so_json["idioma"] = idioma_sistema.interface;
    so_json["formatoRegional"] = idioma_sistema.formato;

    nucleo::Json monitor = nullptr;
    if (auto m = f.monitor_principal ? f.monitor_principal() : std::nullopt;
        m && m->largura_px > 0 && m->altura_px > 0) {
        monitor = nucleo::Json::object();
        monitor["larguraPx"] = m->largura_px;
        monitor["alturaPx"] = m->altura_px;
        const double escala = m->escala * 100.0;
        monitor["escalaPercentual"] = std::isfinite(escala) ? nucleo::Json(escala) : nucleo::Json(nullptr);
    }

    nucleo::Json r = nucleo::Json::object();
    r["app"] = std::move(app);
    r["windows"] = std::move(so_json);
    r["monitorPrincipal"] = std::move(monitor);
    return r;
}

std::string cauda_do_log(std::string_view bytes, std::size_t n) {
    const std::string texto = nucleo::utf8_com_substituicao(bytes);
    const auto linhas = dividir_linhas(texto);
    const std::size_t inicio = linhas.size() > n ? linhas.size() - n : 0;
    std::string r;
    for (std::size_t i = inicio; i < linhas.size(); ++i) {
        if (i > inicio) r += '\n';
        r.append(linhas[i]);
    }
    return r;
}

std::string montar_relatorio(const nucleo::Json& sistema, const nucleo::Json& resumo, std::string_view cauda) {
    std::string r = nucleo::json_bonito(sistema);
    r += "\n\n[config.json]\n";
    r += nucleo::json_bonito(resumo);
    r += "\n\n[trelvo.log]\n";
    r.append(cauda);
    return r;
}

std::string nome_do_relatorio(std::chrono::system_clock::time_point t, unsigned long long contador) {
    std::string carimbo =
        nucleo::formatar_utc(static_cast<long long>(nucleo::unix_segundos(t)));  // 2025-03-07T09:05:02Z
    for (char& c : carimbo)
        if (c == ':') c = '-';
    std::string nome = "diagnostico-" + carimbo;
    if (contador > 0) nome += "-" + std::to_string(contador);
    return nome + ".txt";
}

nucleo::Resultado<fs::path> gravar_relatorio(const fs::path& pasta, std::string_view texto,
                                             std::chrono::system_clock::time_point t) {
    if (nucleo::Status s = nucleo::criar_pastas(pasta); !s)
        return nucleo::com_contexto("não foi possível criar a pasta de dados: ", s.falha());
    for (unsigned long long contador = 0;; ++contador) {
        const fs::path caminho = pasta / nome_do_relatorio(t, contador);
        const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nucleo::erro("não foi possível criar o diagnóstico: " + nucleo::texto_do_erro(errno));
        }
        int codigo = 0;
        nucleo::Status s = nucleo::escrever_tudo(fd, texto, &codigo)
                               ? nucleo::Status::sucesso()
                               : nucleo::Status(nucleo::erro(nucleo::texto_do_erro(codigo)));
        if (::close(fd) != 0 && s) s = nucleo::erro(nucleo::texto_do_erro(errno));
        if (!s) {
            ::unlink(caminho.c_str());
            return nucleo::com_contexto("não foi possível gravar o diagnóstico: ", s.falha());
        }
        return caminho;
    }
}

nucleo::Resultado<fs::path> gerar_diagnostico(const FontesDoDiagnostico& f, const nucleo::Json& resumo,
                                              nucleo::IdiomaConfig idioma) {
    const auto pasta = f.pasta_de_dados ? f.pasta_de_dados() : std::nullopt;
    if (!pasta) return nucleo::erro("pasta de dados indisponível");
    const nucleo::Json sistema = info_sistema(f, idioma);

    std::string bytes;
    {
        // The log's own lock: only whole entries, and no rotation under us.
        std::lock_guard trava(nucleo::trava_do_log());
        int codigo = 0;
        auto lido = nucleo::ler_arquivo(*pasta / "trelvo.log", &codigo);
        if (lido) bytes = std::move(*lido);
        else if (codigo != ENOENT) return nucleo::com_contexto("não foi possível ler o log: ", lido.falha());
    }
    const std::string texto = redigir(montar_relatorio(sistema, resumo, cauda_do_log(bytes)));
    const auto agora = f.agora ? f.agora() : std::chrono::system_clock::now();
    // A clock before 1970 names the file 1970-01-01T00-00-00Z.
    const auto t = agora < std::chrono::system_clock::time_point{} ? std::chrono::system_clock::time_point{} : agora;
    return gravar_relatorio(*pasta, texto, t);
}

}  // namespace trelvo::manutencao
