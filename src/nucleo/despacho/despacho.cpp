#include "nucleo/despacho/despacho.hpp"

#include <algorithm>
#include <exception>

#include "nucleo/log.hpp"

namespace trelvo::nucleo {

namespace {

// Sends one reply and drops every later attempt; a reply channel that itself
// throws must not take the caller down.
class RespostaUnica {
public:
    explicit RespostaUnica(std::shared_ptr<CanalResposta> c) : c_(std::move(c)) {}
    void enviar(RespostaComando r) {
        if (enviada_.exchange(true) || !c_) return;
        try {
            std::move(r).enviar(*c_);
        } catch (const std::exception& e) {
            registrar_log("erro", "ipc", std::string("falha ao responder: ") + e.what());
        } catch (...) {
            registrar_log("erro", "ipc", "falha ao responder");
        }
    }

private:
    std::shared_ptr<CanalResposta> c_;
    std::atomic<bool> enviada_{false};
};

// Runs a body and turns whatever escapes it into an error reply.
RespostaComando executar_corpo(const Manipulador& m, const ChamadaLida& c) {
    try {
        return m(c);
    } catch (const std::exception& e) {
        const std::string texto = "o comando " + std::string(c.comando.nome) + " falhou: " + e.what();
        registrar_log("erro", "ipc", texto);
        return Erro{texto};
    } catch (...) {
        const std::string texto = "o comando " + std::string(c.comando.nome) + " falhou";
        registrar_log("erro", "ipc", texto);
        return Erro{texto};
    }
}

}  // namespace

void RespostaComando::enviar(CanalResposta& c) && {
    if (auto j = std::get_if<Json>(&v_)) c.ok(std::move(*j));
    else if (auto b = std::get_if<std::vector<std::uint8_t>>(&v_)) c.bytes(std::move(*b));
    else {
        Erro& e = std::get<Erro>(v_);
        c.erro(std::move(e.texto), e.tipo);
    }
}

std::string texto_comando_indisponivel(std::string_view nome) {
    return "comando ainda não disponível: " + std::string(nome);
}

Despachante::Despachante(PoolBloqueante& pool) : pool_(pool) {}

void Despachante::instalar_em(std::size_t indice, Manipulador m) {
    std::unique_lock lk(m_);
    manipuladores_.at(indice) = std::move(m);
}

Manipulador Despachante::manipulador(const DeclaracaoComando& c) const {
    std::shared_lock lk(m_);
    return manipuladores_[indice_do_comando(c)];
}

bool Despachante::instalado(std::string_view nome) const {
    const auto* c = procurar_comando(nome);
    return c && static_cast<bool>(manipulador(*c));
}

std::vector<std::string_view> Despachante::sem_manipulador() const {
    std::vector<std::string_view> out;
    for (const auto& c : tabela_de_comandos())
        if (!manipulador(c)) out.push_back(c.nome);
    return out;
}

bool Despachante::despachar(ChamadaDespacho chamada) {
    const DeclaracaoComando* decl = procurar_comando(chamada.comando);
    if (!decl) return false;
    auto resposta = std::make_shared<RespostaUnica>(std::move(chamada.resposta));
    try {
        auto lidos = ler_argumentos(decl->nome, decl->args(), chamada.args);
        if (!lidos) {
            resposta->enviar(lidos.falha());
            return true;
        }
        if (decl->recebe == Recebe::Janela && !chamada.janela) {
            resposta->enviar(Erro{std::string(kSemJanela)});
            return true;
        }
        const Manipulador m = manipulador(*decl);
        if (!m) {
            resposta->enviar(Erro{texto_comando_indisponivel(decl->nome)});
            return true;
        }
        auto lida = std::make_shared<ChamadaLida>(ChamadaLida{*decl, std::move(*lidos), std::move(chamada.janela)});
        if (decl->modo == Modo::Sincrono) {
            resposta->enviar(executar_corpo(m, *lida));
            return true;
        }
        // The task owns its copy of the call; the dispatcher keeps no handle to it.
        const bool aceita = pool_.executar([m, lida, resposta] { resposta->enviar(executar_corpo(m, *lida)); });
        if (!aceita) resposta->enviar(Erro{"o programa está encerrando"});
    } catch (const std::exception& e) {
        registrar_log("erro", "ipc", "falha ao despachar " + std::string(decl->nome) + ": " + e.what());
        resposta->enviar(Erro{"o comando " + std::string(decl->nome) + " falhou: " + e.what()});
    } catch (...) {
        resposta->enviar(Erro{"o comando " + std::string(decl->nome) + " falhou"});
    }
    return true;
}

std::string descrever_comandos_sem_corpo(const std::vector<std::string_view>& nomes) {
    std::string linha = "comandos sem corpo (" + std::to_string(nomes.size()) + ")";
    const char* separador = ": ";
    for (auto dono = Dono::Despacho; dono <= Dono::Manutencao; dono = static_cast<Dono>(static_cast<int>(dono) + 1)) {
        bool primeiro = true;
        for (const auto& c : tabela_de_comandos()) {
            if (c.dono != dono || std::find(nomes.begin(), nomes.end(), c.nome) == nomes.end()) continue;
            if (primeiro) {
                linha += separador;
                linha += nome_do_dono(dono);
                linha += ": ";
                separador = "; ";
            } else {
                linha += ", ";
            }
            linha += c.nome;
            primeiro = false;
        }
    }
    return linha;
}

std::string descrever_comandos_sem_corpo(const Despachante& d) {
    return descrever_comandos_sem_corpo(d.sem_manipulador());
}

void registrar_comandos_sem_corpo(const Despachante& d) {
    registrar_log("info", "ipc", descrever_comandos_sem_corpo(d));
}

bool despachar_comando(Despachante& d, ChamadaDespacho chamada) { return d.despachar(std::move(chamada)); }

void atender_chamada(Despachante& d, ChamadaDespacho chamada) {
    auto resposta = chamada.resposta;
    const std::string nome = chamada.comando;
    if (!d.despachar(std::move(chamada)) && resposta)
        resposta->erro(texto_comando_nao_encontrado(nome), TipoDeErro::falha);
}

}  // namespace trelvo::nucleo
