#include "manutencao/atualizacao.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "manutencao/versao.hpp"
#include "nucleo/contexto_do_erro.hpp"
#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"
#include "nucleo/utilidades.hpp"

namespace fs = std::filesystem;

namespace trelvo::manutencao {

namespace {

void avisar(const std::string& msg) { nucleo::registrar_log("aviso", "atualizacao", msg); }

nucleo::Status erro_http(const nucleo::ResultadoHttp& r) {
    if (!r) return nucleo::erro(r.erro().texto);
    const long s = r.resposta().status;
    if (s < 200 || s > 299) return nucleo::erro("o servidor respondeu " + std::to_string(s));
    return nucleo::Status::sucesso();
}

}  // namespace

nucleo::Resultado<ConfigAtualizador> ler_config_atualizador(const nucleo::Json& config) {
    if (!config.is_object()) return nucleo::erro("configuração do atualizador ausente");
    auto chave = config.find("pubkey");
    if (chave == config.end() || !chave->is_string()) return nucleo::erro("chave pública do atualizador ausente");
    auto c = ler_chave_publica(chave->get_ref<const std::string&>());
    if (!c) return c.falha();
    auto endpoints = config.find("endpoints");
    if (endpoints == config.end() || !endpoints->is_array() || endpoints->empty() || !(*endpoints)[0].is_string())
        return nucleo::erro("endereço de atualização ausente");
    auto url = analisar_url((*endpoints)[0].get_ref<const std::string&>());
    if (!url) return nucleo::erro("endereço de atualização inválido");
    if (url->esquema != "https") return nucleo::erro("endereço de atualização sem https");
    return ConfigAtualizador{*c, *url, pasta_da_url(*url)};
}

Atualizador::Atualizador(ConfigAtualizador config, AmbienteAtualizador ambiente)
    : config_(std::move(config)), amb_(std::move(ambiente)) {}

nucleo::AgenteHttp& Atualizador::agente() { return amb_.agente ? *amb_.agente : nucleo::agente_http(); }

nucleo::Resultado<std::optional<RegistroAtualizacao>> Atualizador::consultar() {
    nucleo::PedidoHttp p;
    p.url = config_.endpoint.texto();
    p.cabecalhos = {{"Accept", "application/json"}};
    p.limite_ms = kTempoDaVerificacao.count();
    p.max_corpo = kLimiteDoManifesto;
    auto r = agente().executar(p);
    if (auto s = erro_http(r); !s) return s.falha();
    auto lancamento = ler_manifesto(r.resposta().corpo, amb_.alvo);
    if (!lancamento) return lancamento.falha();
    const auto nova = ler_versao(lancamento->versao);
    const auto atual = ler_versao(amb_.versao_atual);
    if (!nova || !atual) return nucleo::erro("versão inválida");
    if (comparar_versoes(*nova, *atual) <= 0) return std::optional<RegistroAtualizacao>();
    auto url = analisar_url(lancamento->url);
    if (!url) return nucleo::erro("endereço do instalador inválido no manifesto");
    RegistroAtualizacao reg;
    reg.versao = lancamento->versao;
    reg.url = *url;
    reg.assinatura = lancamento->assinatura;
    reg.tamanho = lancamento->tamanho;
    reg.tempo_limite = kTempoDaVerificacao;
    reg.antes_de_sair = amb_.antes_de_sair;
    return std::optional<RegistroAtualizacao>(std::move(reg));
}

nucleo::Resultado<std::string> Atualizador::baixar(const RegistroAtualizacao& reg) {
    const std::uint64_t limite = std::min(reg.tamanho.value_or(kLimiteDoInstalador), kLimiteDoInstalador);
    nucleo::PedidoHttp p;
    p.url = reg.url.texto();
    p.cabecalhos = {{"Accept", "application/octet-stream"}};
    p.limite_ms = reg.tempo_limite.count();
    p.max_corpo = static_cast<std::size_t>(limite);
    auto r = agente().executar(p);
    if (auto s = erro_http(r); !s) return s.falha();
    std::string corpo = std::move(r.resposta().corpo);
    if (auto s = verificar_instalador(config_.chave, reg.assinatura, corpo, reg.versao); !s) return s.falha();
    return corpo;
}

nucleo::Resultado<fs::path> Atualizador::gravar_instalador(const RegistroAtualizacao& reg, const std::string& bytes) {
    const auto pasta = amb_.pasta_do_instalador ? amb_.pasta_do_instalador() : std::nullopt;
    if (!pasta) return nucleo::erro("sem pasta para o instalador");
    if (!nucleo::criar_pastas(*pasta) || ::chmod(pasta->c_str(), 0700) != 0)
        return nucleo::erro("não foi possível preparar a pasta do instalador");
    std::string modelo = (*pasta / "instalador-XXXXXX").string();
    const int fd = ::mkstemp(modelo.data());
    if (fd < 0) return nucleo::erro("não foi possível criar o instalador: " + nucleo::texto_do_erro(errno));
    const fs::path caminho = modelo;
    int codigo = 0;
    nucleo::Status s = ::fchmod(fd, 0700) != 0 ? nucleo::Status(nucleo::erro(nucleo::texto_do_erro(errno)))
                       : nucleo::escrever_tudo(fd, bytes, &codigo)
                           ? nucleo::Status::sucesso()
                           : nucleo::Status(nucleo::erro(nucleo::texto_do_erro(codigo)));
    if (s && ::fsync(fd) != 0) s = nucleo::erro(nucleo::texto_do_erro(errno));
    if (::close(fd) != 0 && s) s = nucleo::erro(nucleo::texto_do_erro(errno));
    // What runs is the file on disk: it is checked once more as written.
    if (s) {
        auto lido = nucleo::ler_arquivo(caminho);
        if (!lido) s = lido.falha();
        else s = verificar_instalador(config_.chave, reg.assinatura, *lido, reg.versao);
    }
    if (!s) {
        ::unlink(caminho.c_str());
        return nucleo::com_contexto("não foi possível gravar o instalador: ", s.falha());
    }
    return caminho;
}

nucleo::Status Atualizador::instalar(const RegistroAtualizacao& reg, const std::string& bytes) {
    if (auto s = verificar_instalador(config_.chave, reg.assinatura, bytes, reg.versao); !s) return s;
    auto caminho = gravar_instalador(reg, bytes);
    if (!caminho) return caminho.falha();
    std::vector<std::string> argumentos = kArgumentosDoInstalador;
    argumentos.insert(argumentos.end(), amb_.argumentos.begin(), amb_.argumentos.end());
    if (reg.antes_de_sair) reg.antes_de_sair();
    if (!amb_.iniciar || !amb_.iniciar(*caminho, argumentos)) {
        ::unlink(caminho->c_str());
        return nucleo::erro("o instalador não pôde ser iniciado");
    }
    if (amb_.sair) amb_.sair(0);
    return nucleo::Status::sucesso();
}

std::optional<RegistroAtualizacao> aceitar_lancamento(std::optional<RegistroAtualizacao> r, const Url& pasta) {
    if (r && !dentro_da_pasta(r->url, pasta)) return std::nullopt;
    return r;
}

void executar_ciclo(const AmbienteVerificador& amb) {
    auto r = amb.ciclo();
    if (!r) {
        avisar(r.erro());
        return;
    }
    if (!amb.estado) return;
    auto g = amb.estado->pendente.travar();
    if (g.envenenada()) return;
    *g = std::move(*r);
    // Announced under the lock, so a later cycle's answer can't be overtaken.
    if (amb.anunciar) amb.anunciar(*g ? nucleo::Json((*g)->versao) : nucleo::Json(nullptr));
}

namespace {

bool antes_de(const timespec& t, std::chrono::system_clock::time_point inicio) {
    const auto momento = std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    return std::chrono::system_clock::time_point(
               std::chrono::duration_cast<std::chrono::system_clock::duration>(momento)) < inicio;
}

}  // namespace

LimpezaDeInstaladores remover_instaladores_antigos(const fs::path& pasta,
                                                   std::chrono::system_clock::time_point inicio) {
    LimpezaDeInstaladores r;
    const auto falhar = [&](std::string msg) {
        avisar(msg);
        r.falhas.push_back(std::move(msg));
    };
    const std::string onde = "pasta de instaladores " + pasta.string();
    // Everything below goes through this descriptor, so a link swapped in for
    // the folder or an entry never leads outside it.
    const int dfd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0) {
        if (errno != ENOENT) falhar(onde + " ilegível: " + nucleo::texto_do_erro(errno));
        return r;
    }
    struct stat sp {};
    if (::fstat(dfd, &sp) != 0) {
        const int e = errno;
        ::close(dfd);
        falhar(onde + " ilegível: " + nucleo::texto_do_erro(e));
        return r;
    }
    if (sp.st_uid != ::geteuid()) {
        ::close(dfd);
        falhar(onde + " não pertence a este usuário");
        return r;
    }
    DIR* d = ::fdopendir(dfd);
    if (!d) {
        const int e = errno;
        ::close(dfd);
        falhar(onde + " ilegível: " + nucleo::texto_do_erro(e));
        return r;
    }
    std::vector<std::string> nomes;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            if (errno != 0) falhar(onde + " ilegível: " + nucleo::texto_do_erro(errno));
            break;
        }
        const std::string nome = e->d_name;
        if (nome != "." && nome != "..") nomes.push_back(nome);
    }
    for (const auto& nome : nomes) {
        struct stat st {};
        if (::fstatat(dfd, nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) falhar("instalador antigo " + nome + " ilegível: " + nucleo::texto_do_erro(errno));
            continue;
        }
        // The change time can't be set back, so a file of this run stays even with an old write time.
        if (!S_ISREG(st.st_mode) || !antes_de(st.st_mtim, inicio) || !antes_de(st.st_ctim, inicio)) continue;
        if (::unlinkat(dfd, nome.c_str(), 0) != 0) {
            falhar("não foi possível remover o instalador antigo " + nome + ": " + nucleo::texto_do_erro(errno));
            continue;
        }
        r.removidos.push_back(nome);
    }
    ::closedir(d);
    if (!r.removidos.empty()) {
        std::string msg = "instaladores antigos removidos:";
        for (const auto& n : r.removidos) msg += " " + n;
        nucleo::registrar_log("info", "atualizacao", msg);
    }
    return r;
}

void verificar_atualizacoes(const AmbienteVerificador& amb, EsperaDoVerificador& espera) {
    if (!espera.esperar(amb.primeira)) return;
    if (amb.antes_da_primeira) nucleo::executar_protegido("atualizacao", amb.antes_da_primeira);
    do {
        // One failed turn is logged; the next one still comes.
        nucleo::executar_protegido("atualizacao", [&] { executar_ciclo(amb); });
    } while (espera.esperar(kIntervaloDeVerificacao));
}

nucleo::Json atualizacao_disponivel(const std::shared_ptr<Atualizacao>& estado) {
    if (!estado) return nullptr;
    auto g = estado->pendente.travar();
    if (g.envenenada() || !*g) return nullptr;
    return (*g)->versao;
}

nucleo::Status instalar_atualizacao(const AmbienteInstalacao& amb, const std::string& rotulo_chamador) {
    const auto falhou = [] { return nucleo::Status(nucleo::erro(std::string(kAtualizacaoFalhou))); };
    if (rotulo_chamador != "config") return falhou();
    if (!amb.estado || !amb.atualizador) return falhou();
    if (amb.estado->instalando.exchange(true))
        return nucleo::erro(std::string(kAtualizacaoOcupada), nucleo::TipoDeErro::ocupado);
    struct Liberar {
        std::atomic<bool>& f;
        ~Liberar() { f.store(false); }
    } liberar{amb.estado->instalando};

    RegistroAtualizacao copia;
    {
        auto g = amb.estado->pendente.travar();
        if (g.envenenada() || !*g) return falhou();
        copia = **g;
    }
    const auto tela_cheia = [&] { return amb.tela_cheia && amb.tela_cheia(); };
    if (tela_cheia()) return nucleo::erro(std::string(kAtualizacaoTelaCheia), nucleo::TipoDeErro::adiado);
    copia.tempo_limite = kTempoDoDownload;
    auto bytes = amb.atualizador->baixar(copia);
    if (!bytes) {
        avisar(bytes.erro());
        return falhou();
    }
    if (tela_cheia()) return nucleo::erro(std::string(kAtualizacaoTelaCheia), nucleo::TipoDeErro::adiado);
    if (auto s = amb.atualizador->instalar(copia, *bytes); !s) {
        if (amb.reaplicar_barra_windows) amb.reaplicar_barra_windows();
        avisar(s.erro());
        return falhou();
    }
    return nucleo::Status::sucesso();
}

}  // namespace trelvo::manutencao
