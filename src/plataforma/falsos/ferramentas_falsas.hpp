#pragma once
// Scriptable stand-ins of the small system tools' desktop side. Nothing here
// ever reaches the machine: power actions are only recorded.
#include <deque>
#include <mutex>
#include <set>

#include "plataforma/ferramentas.hpp"

namespace trelvo::plataforma {

class PrimeiroPlanoFalso final : public PrimeiroPlano {
public:
    std::optional<std::uint64_t> ocioso_ms() override {
        std::lock_guard lk(m_);
        return ocioso;
    }
    std::optional<JanelaDeUso> janela() override {
        std::lock_guard lk(m_);
        return em_frente;
    }
    void definir(std::optional<JanelaDeUso> j, std::optional<std::uint64_t> ocioso_ms = 0) {
        std::lock_guard lk(m_);
        em_frente = std::move(j);
        ocioso = ocioso_ms;
    }

private:
    std::mutex m_;
    std::optional<JanelaDeUso> em_frente;
    std::optional<std::uint64_t> ocioso = 0;
};

// Records every request, in order, as one line: "iniciar a b", "energia
// desligar", "area", "layout", "chamar servico caminho interface metodo",
// "teclas Alt_L F2", "painel mensagem acao", "pasta uri".
class AcoesDoSistemaFalsas final : public AcoesDoSistema {
public:
    Desktop area = Desktop::outro;
    std::set<std::string> programas;  // what programa_existe finds
    std::set<std::string> falham;     // programs, services and the "teclas" and "painel" requests that fail
    std::set<std::string> processos;  // running programs
    std::set<std::string> servicos;   // names with an owner on the bus
    std::optional<std::string> tecla_lancador;
    bool com_gerenciador = false;
    std::optional<std::string> falha_energia, falha_area, falha_layout;
    // Actions this session can't run (no logind, no session manager).
    std::set<AcaoDeEnergia> energia_indisponivel;
    std::string layout = "br";
    std::vector<std::string> pedidos;

    Desktop desktop() override { return area; }
    bool programa_existe(const std::string& nome) override { return programas.count(nome) > 0; }
    nucleo::Status iniciar(const std::vector<std::string>& argv) override {
        std::string l = "iniciar";
        for (const auto& a : argv) l += " " + a;
        pedidos.push_back(l);
        if (!argv.empty() && falham.count(argv[0])) return nucleo::erro("não iniciou " + argv[0]);
        return nucleo::Status::sucesso();
    }
    bool processo_rodando(const std::string& nome) override { return processos.count(nome) > 0; }
    bool servico_presente(const std::string& nome) override { return servicos.count(nome) > 0; }
    nucleo::Status chamar(const MetodoDbus& m) override {
        pedidos.push_back("chamar " + m.servico + " " + m.caminho + " " + m.interface + " " + m.metodo);
        if (falham.count(m.servico)) return nucleo::erro("o serviço " + m.servico + " não respondeu");
        return nucleo::Status::sucesso();
    }
    nucleo::Status tocar_teclas(const std::vector<std::string>& teclas) override {
        std::string l = "teclas";
        for (const auto& t : teclas) l += " " + t;
        pedidos.push_back(l);
        if (falham.count("teclas")) return nucleo::erro("o servidor X recusou as teclas");
        return nucleo::Status::sucesso();
    }
    std::optional<std::string> tecla_do_lancador() override { return tecla_lancador; }
    nucleo::Status pedir_ao_painel(const std::string& mensagem, const std::string& acao) override {
        pedidos.push_back("painel " + mensagem + " " + acao);
        if (falham.count("painel")) return nucleo::erro("o servidor X recusou a mensagem");
        return nucleo::Status::sucesso();
    }
    bool gerenciador_de_arquivos() override { return com_gerenciador; }
    nucleo::Status mostrar_pasta(const std::string& uri) override {
        pedidos.push_back("pasta " + uri);
        if (falham.count("pasta")) return nucleo::erro("o gerenciador de arquivos não respondeu");
        return nucleo::Status::sucesso();
    }
    nucleo::Status energia(AcaoDeEnergia a) override {
        static const char* const nomes[] = {"desligar", "reiniciar", "suspender", "sair_da_conta"};
        pedidos.push_back(std::string("energia ") + nomes[static_cast<int>(a)]);
        return falha_energia ? nucleo::Status(nucleo::erro(*falha_energia)) : nucleo::Status::sucesso();
    }
    bool energia_disponivel(AcaoDeEnergia a) override { return !energia_indisponivel.count(a); }
    nucleo::Status alternar_area_de_trabalho() override {
        pedidos.push_back("area");
        return falha_area ? nucleo::Status(nucleo::erro(*falha_area)) : nucleo::Status::sucesso();
    }
    nucleo::Status proximo_layout() override {
        pedidos.push_back("layout");
        return falha_layout ? nucleo::Status(nucleo::erro(*falha_layout)) : nucleo::Status::sucesso();
    }
    std::string layout_atual() override { return layout; }
};

// Counts holds and releases; can be made to refuse.
class InibidorFalso final : public Inibidor {
public:
    nucleo::Status segurar() override {
        std::lock_guard lk(m_);
        ++segurou;
        if (falha) return nucleo::erro(*falha);
        seguro = true;
        return nucleo::Status::sucesso();
    }
    void soltar() override {
        std::lock_guard lk(m_);
        ++soltou;
        seguro = false;
    }
    bool segurando() {
        std::lock_guard lk(m_);
        return seguro;
    }
    int vezes_segurou() {
        std::lock_guard lk(m_);
        return segurou;
    }
    int vezes_soltou() {
        std::lock_guard lk(m_);
        return soltou;
    }
    void recusar(std::optional<std::string> f) {
        std::lock_guard lk(m_);
        falha = std::move(f);
    }

private:
    std::mutex m_;
    std::optional<std::string> falha;
    bool seguro = false;
    int segurou = 0, soltou = 0;
};

class RegistroCameraFalso final : public RegistroCamera {
public:
    std::optional<std::string> valor;
    bool recusa_gravar = false;
    std::optional<std::string> ler() override { return valor; }
    nucleo::Status gravar(const std::string& v) override {
        if (recusa_gravar) return nucleo::erro("acesso negado");
        valor = v;
        return nucleo::Status::sucesso();
    }
};

}  // namespace trelvo::plataforma
