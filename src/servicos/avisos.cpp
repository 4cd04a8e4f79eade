#include "servicos/avisos.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <system_error>

#include "nucleo/despacho/argumentos.hpp"
#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"
#include "nucleo/utilidades.hpp"
#include "servicos/ativacao.hpp"

namespace trelvo::servicos {

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

std::uint64_t somar(std::uint64_t a, std::uint64_t b) { return a > kMax - b ? kMax : a + b; }
std::uint64_t subtrair(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

nucleo::Resultado<std::string> texto_de(const nucleo::Json& o, const char* chave) {
    auto it = o.find(chave);
    if (it == o.end()) return nucleo::erro(std::string("missing field `") + chave + "`");
    if (!it->is_string()) return nucleo::erro(nucleo::descrever_tipo_invalido(*it, "a string"));
    return it->get<std::string>();
}

nucleo::Resultado<Aviso> ler_aviso(const nucleo::Json& a) {
    Aviso r;
    auto tipo = texto_de(a, "tipo");
    if (!tipo) return tipo.falha();
    if (*tipo == "reuniao") r.tipo = TipoAviso::Reuniao;
    else if (*tipo == "pausa") r.tipo = TipoAviso::Pausa;
    else if (*tipo == "feriado") r.tipo = TipoAviso::Feriado;
    else return nucleo::erro("unknown variant `" + *tipo + "`, expected one of `reuniao`, `pausa`, `feriado`");
    auto inicio = a.find("inicio");
    if (inicio == a.end()) return nucleo::erro("missing field `inicio`");
    const bool inteiro =
        inicio->is_number_unsigned() || (inicio->is_number_integer() && inicio->get<std::int64_t>() >= 0);
    if (!inteiro) return nucleo::erro(nucleo::descrever_tipo_invalido(*inicio, "u64"));
    r.inicio = inicio->get<std::uint64_t>();
    auto campo = [&](const char* nome, std::string& destino) -> nucleo::Status {
        auto t = texto_de(a, nome);
        if (!t) return t.falha();
        destino = std::move(*t);
        return nucleo::Status::sucesso();
    };
    if (r.tipo != TipoAviso::Pausa) {
        for (auto [nome, destino] : {std::pair{"titulo", &r.titulo}, std::pair{"texto", &r.texto}})
            if (nucleo::Status s = campo(nome, *destino); !s) return s.falha();
    }
    if (r.tipo == TipoAviso::Reuniao)
        if (nucleo::Status s = campo("entrar", r.entrar); !s) return s.falha();
    auto link = a.find("link");
    if (r.tipo == TipoAviso::Pausa) {
        std::string l;
        if (nucleo::Status s = campo("link", l); !s) return s.falha();
        r.link = std::move(l);
    } else if (r.tipo == TipoAviso::Reuniao && link != a.end() && !link->is_null()) {
        if (!link->is_string()) return nucleo::erro(nucleo::descrever_tipo_invalido(*link, "a string"));
        r.link = link->get<std::string>();
    }
    return r;
}

}  // namespace

nucleo::Resultado<std::vector<Pedido>> ler_pedidos(const nucleo::Json& lista) {
    if (!lista.is_array()) return nucleo::erro(nucleo::descrever_tipo_invalido(lista, "a sequence"));
    std::vector<Pedido> r;
    for (const auto& e : lista) {
        const nucleo::Json* chave = nullptr;
        const nucleo::Json* aviso = nullptr;
        if (e.is_object() && e.contains("chave") && e.contains("aviso")) {
            chave = &e["chave"];
            aviso = &e["aviso"];
        } else if (e.is_array() && e.size() == 2) {
            chave = &e[0];
            aviso = &e[1];
        } else {
            return nucleo::erro(nucleo::descrever_tipo_invalido(e, "struct Pedido"));
        }
        if (!chave->is_string()) return nucleo::erro(nucleo::descrever_tipo_invalido(*chave, "a string"));
        if (!aviso->is_object()) return nucleo::erro(nucleo::descrever_tipo_invalido(*aviso, "struct Aviso"));
        auto a = ler_aviso(*aviso);
        if (!a) return a.falha();
        r.push_back(Pedido{chave->get<std::string>(), std::move(*a)});
    }
    return r;
}

OpcoesAvisos ler_opcoes_avisos(const nucleo::Json& agenda) {
    OpcoesAvisos o;
    if (!agenda.is_object()) return o;
    auto it = agenda.find("avisos");
    if (it != agenda.end() && it->is_object()) {
        const nucleo::Json& a = *it;
        if (auto r = a.find("reuniao"); r != a.end() && r->is_boolean() && !r->get<bool>()) o.reuniao = false;
        if (auto r = a.find("antecedencia"); r != a.end() && r->is_number_integer()) {
            if (*r == 5) o.antecedencia_ms = 300'000;
            else if (*r == 15) o.antecedencia_ms = 900'000;
        }
        if (auto r = a.find("pausarMusica"); r != a.end() && r->is_boolean() && r->get<bool>()) o.pausar = true;
        if (auto r = a.find("feriado"); r != a.end() && r->is_boolean() && r->get<bool>()) o.feriado = true;
    }
    // Holidays also need their layer shown: an "ocultas" list without "feriados".
    bool mostrados = false;
    if (auto oc = agenda.find("ocultas"); oc != agenda.end() && oc->is_array()) {
        mostrados = std::none_of(oc->begin(), oc->end(), [](const nucleo::Json& x) {
            return x.is_string() && x.get<std::string>() == "feriados";
        });
    }
    o.feriado = o.feriado && mostrados;
    return o;
}

std::string resumo_do_pedido(std::string_view chave) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> h{};
    crypto_hash_sha256(h.data(), reinterpret_cast<const unsigned char*>(chave.data()), chave.size());
    std::array<char, sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_URLSAFE_NO_PADDING)>
        b64{};
    sodium_bin2base64(b64.data(), b64.size(), h.data(), h.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return std::string(b64.data());
}

// ---- the fired reminders

namespace {

// The record's text: an object of digest to the unsigned instant it fired.
nucleo::Resultado<std::map<std::string, std::uint64_t>> ler_registro(std::string_view bytes) {
    nucleo::OpcoesLeituraJson o;
    o.duplicadas_sao_erro = false;
    auto arquivo = nucleo::ler_json(bytes, o);
    if (!arquivo) return arquivo.falha();
    if (!arquivo->is_object()) return nucleo::erro(nucleo::descrever_tipo_invalido(*arquivo, "a map"));
    std::map<std::string, std::uint64_t> lido;
    for (const auto& [k, v] : arquivo->items()) {
        if (!v.is_number_unsigned()) return nucleo::erro(nucleo::descrever_tipo_invalido(v, "u64"));
        lido[k] = v.get<std::uint64_t>();
    }
    return lido;
}

std::filesystem::path primeiro_de_lado(const std::filesystem::path& arquivo) {
    auto p = arquivo;
    p += ".corrompido";
    return p;
}

}  // namespace

void RegistroDeAvisos::carregar() {
    if (carregado_) return;
    carregado_ = true;
    int codigo = 0;
    auto bytes = nucleo::ler_arquivo(arquivo_, &codigo, kMaiorRegistroDeAvisos);
    if (!bytes && (codigo == ENOENT || codigo == ENOTDIR)) return;  // nothing fired yet
    std::string motivo;
    if (!bytes) {
        motivo = codigo == EFBIG ? "maior que " + std::to_string(kMaiorRegistroDeAvisos >> 20) + " MiB" : bytes.erro();
    } else {
        auto lido = ler_registro(*bytes);
        if (lido) {
            mapa_ = std::move(*lido);
            return;
        }
        motivo = lido.erro();
    }
    // Counted as empty (a reminder may fire again), but the file is kept
    // aside before any save replaces it.
    const std::string nome = arquivo_.filename().string();
    const auto copia = nucleo::por_de_lado(arquivo_, primeiro_de_lado(arquivo_));
    if (!copia) {
        protegido_ = true;
        nucleo::registrar_log("aviso", "agenda",
                              nome + " ilegível (" + motivo + ") e não pôde ser posto de lado (" + copia.erro() +
                                  "): nada será gravado sobre ele");
        return;
    }
    if (*copia)
        nucleo::registrar_log("aviso", "agenda",
                              nome + " ilegível, guardado como " + (*copia)->filename().string() + ": " + motivo);
}

nucleo::Status RegistroDeAvisos::gravar() {
    if (protegido_) {
        // Try again to keep the file that could not be read.
        const auto copia = nucleo::por_de_lado(arquivo_, primeiro_de_lado(arquivo_));
        if (!copia)
            return nucleo::erro(
                arquivo_.filename().string() +
                " não pôde ser lido nem posto de lado; nada foi gravado para não perdê-lo: " + copia.erro());
        protegido_ = false;
    }
    nucleo::Json j = nucleo::Json::object();
    for (const auto& [k, v] : mapa_) j[k] = v;
    return nucleo::gravar_arquivo_atomico(arquivo_, j.dump());
}

RegistroDeAvisos::ResultadoDisparo RegistroDeAvisos::disparar(const std::string& resumo, std::uint64_t agora_ms,
                                                              const std::function<nucleo::Status()>& agir) {
    std::lock_guard lk(m_);
    carregar();
    std::erase_if(mapa_, [&](const auto& e) { return subtrair(agora_ms, e.second) > kRetencaoMs; });
    if (mapa_.contains(resumo)) return {Desfecho::JaDisparado, {}};
    // Recorded before acting: a crash in between must not fire it twice.
    mapa_[resumo] = agora_ms;
    if (nucleo::Status s = gravar(); !s) {
        mapa_.erase(resumo);
        return {Desfecho::Falhou, s.erro()};
    }
    // An action that throws must not leave its digest behind as if it had fired.
    nucleo::Status s;
    try {
        s = agir();
    } catch (const std::exception& e) {
        s = nucleo::erro(std::string("exceção: ") + e.what());
    } catch (...) {
        s = nucleo::erro("exceção desconhecida");
    }
    if (s) return {Desfecho::Disparado, {}};
    std::string texto = s.erro();
    mapa_.erase(resumo);
    if (nucleo::Status g = gravar(); !g) texto += ". Falha ao atualizar o registro dos avisos: " + g.erro();
    return {Desfecho::Falhou, std::move(texto)};
}

std::map<std::string, std::uint64_t> RegistroDeAvisos::copia() {
    std::lock_guard lk(m_);
    carregar();
    return mapa_;
}

// ---- one pass

nucleo::Status TrabalhoDeAvisos::agir(const Pedido& p, const std::string& resumo) {
    const Aviso& a = p.aviso;
    const std::string tag = resumo.substr(0, 16);
    switch (a.tipo) {
        case TipoAviso::Reuniao: {
            std::optional<std::pair<std::string, std::string>> entrar;
            if (a.link) entrar.emplace(a.entrar, *a.link);
            return acoes_.mostrar_aviso(tag, a.titulo, a.texto, entrar);
        }
        case TipoAviso::Feriado:
            return acoes_.mostrar_aviso(tag, a.titulo, a.texto, std::nullopt);
        case TipoAviso::Pausa:
            // Only a real meeting may touch the user's music.
            if (!a.link || !reconhecer_link_de_reuniao(*a.link)) return nucleo::Status::sucesso();
            return acoes_.pausar_midia();
    }
    return nucleo::erro("tipo de aviso desconhecido");
}

TrabalhoDeAvisos::Decisao TrabalhoDeAvisos::avaliar(const OpcoesAvisos& op, const Pedido& p, std::uint64_t agora,
                                                    std::optional<std::uint64_t>& proximo) {
    const Aviso& a = p.aviso;
    bool ligado = false;
    std::uint64_t inicio = 0, fim = 0;
    switch (a.tipo) {
        case TipoAviso::Reuniao:
            ligado = op.reuniao;
            inicio = subtrair(a.inicio, op.antecedencia_ms);
            fim = a.inicio;
            break;
        case TipoAviso::Pausa:
            ligado = op.pausar;
            inicio = a.inicio;
            fim = somar(a.inicio, kJanelaPausaMs);
            break;
        case TipoAviso::Feriado:
            ligado = op.feriado;
            inicio = a.inicio;
            fim = somar(a.inicio, kJanelaFeriadoMs);
            break;
    }
    if (!ligado || agora >= fim) return Decisao::Largar;
    if (agora < inicio) {
        proximo = proximo ? std::min(*proximo, inicio) : inicio;
        return Decisao::Manter;
    }
    const std::string resumo = resumo_do_pedido(p.chave);
    const auto r = registro_.disparar(resumo, agora, [&] { return agir(p, resumo); });
    if (r.desfecho != RegistroDeAvisos::Desfecho::Falhou) return Decisao::Largar;
    nucleo::registrar_log("aviso", "agenda", "falha ao disparar aviso: " + r.erro);
    const std::uint64_t de_novo = std::min(somar(agora, kNovaTentativaMs), fim);
    proximo = proximo ? std::min(*proximo, de_novo) : de_novo;
    return Decisao::Manter;
}

std::optional<std::uint64_t> TrabalhoDeAvisos::passar(std::uint64_t agora_ms) {
    if (!protocolo_registrado_ &&
        std::any_of(lista_.begin(), lista_.end(), [](const Pedido& p) { return p.aviso.tipo != TipoAviso::Pausa; })) {
        const nucleo::Status s = acoes_.registrar_protocolo();
        if (s) protocolo_registrado_ = true;
        else
            nucleo::registrar_aviso_uma_vez("agenda-protocolo", "agenda",
                                            "o endereço dos avisos não foi registrado: " + s.erro());
    }
    const OpcoesAvisos op = ler_opcoes_avisos(opcoes_ ? opcoes_() : nucleo::Json());
    std::optional<std::uint64_t> proximo;
    std::vector<Pedido> mantidos;
    // Copies, so a pass cut short by an exception leaves the list whole.
    for (const auto& p : lista_)
        if (avaliar(op, p, agora_ms, proximo) == Decisao::Manter) mantidos.push_back(p);
    lista_ = std::move(mantidos);
    return proximo;
}

std::uint64_t espera_ate(std::uint64_t proximo_ms, std::uint64_t agora_ms) {
    return std::clamp<std::uint64_t>(subtrair(proximo_ms, agora_ms), 1, kEsperaMaximaMs);
}

nucleo::Status pausar_midia_tocando(plataforma::GerenteDeMidia& gerente) {
    auto sessoes = gerente.pedir();
    if (!sessoes) return sessoes.falha();
    std::optional<std::string> falha;
    for (auto& sessao : (*sessoes)->lista()) {
        const auto r = sessao->reproducao();
        if (!r || *r != plataforma::Reproducao::Tocando) continue;
        const nucleo::Status s = sessao->enviar(plataforma::AcaoDeMidia::Pausar);
        if (s) return nucleo::Status::sucesso();
        falha = s.erro();
    }
    if (falha) return nucleo::erro(*falha);
    return nucleo::Status::sucesso();
}

// ---- the thread

CanalAvisos::CanalAvisos(Dependencias d) : d_(std::move(d)), registro_(d_.arquivo) {}

std::uint64_t CanalAvisos::agora_ms() const {
    return static_cast<std::uint64_t>(nucleo::unix_milissegundos(d_.relogio->agora()));
}

nucleo::Status CanalAvisos::programar_avisos(nucleo::Json pedidos) {
    auto lista = ler_pedidos(pedidos);
    if (!lista)
        return nucleo::erro(nucleo::texto_erro_argumento("programar_avisos_agenda", "pedidos", lista.erro()),
                            lista.falha().tipo);
    std::lock_guard lk(m_);
    if (caixa_.fechada()) return nucleo::erro(std::string(kCanalFechado));
    if (!iniciado_) {
        if (lista->empty()) return nucleo::Status::sucesso();
        if (auto s = trabalhador_.iniciar([this] { rodar(); }); !s) return s;
        iniciado_ = true;
    }
    if (!caixa_.enviar(std::move(*lista))) return nucleo::erro(std::string(kCanalFechado));
    return nucleo::Status::sucesso();
}

void CanalAvisos::parar() {
    {
        std::lock_guard lk(m_);
        caixa_.fechar();
    }
    trabalhador_.parar();
}

void CanalAvisos::rodar() {
    TrabalhoDeAvisos trabalho(*d_.acoes, registro_, d_.opcoes_da_agenda);
    std::optional<std::uint64_t> proximo;
    for (;;) {
        std::optional<std::vector<Pedido>> nova =
            proximo ? caixa_.receber_por(std::chrono::milliseconds(espera_ate(*proximo, agora_ms())))
                    : caixa_.receber();
        if (caixa_.fechada()) return;
        if (nova) trabalho.receber(std::move(*nova));
        // One failed pass must not end the thread: the channel would stay
        // closed for the rest of the run and every later list would be lost.
        bool falhou = true;
        nucleo::executar_protegido("agenda", [&] {
            proximo = trabalho.passar(agora_ms());
            falhou = false;
        });
        if (falhou)
            proximo = trabalho.pendentes().empty() ? std::nullopt : std::optional(somar(agora_ms(), kNovaTentativaMs));
    }
}

}  // namespace trelvo::servicos
