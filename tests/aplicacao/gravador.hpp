#pragma once
// Recording fakes of everything the commands touch, writing one shared list
// of effects so that tests can check their order.
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "aplicacao/servicos.hpp"

namespace trelvo::aplicacao::teste {

class Gravador final : public AppDespacho, public ServicosBarra, public EfeitosConfig, public CanalAgenda {
public:
    std::vector<std::string> efeitos;
    std::vector<nucleo::Json> eventos_config;
    std::vector<nucleo::Configuracao> gravados;
    std::vector<nucleo::Json> avisos;
    std::deque<std::function<void()>> postados;

    // Scripted answers.
    std::optional<nucleo::Erro> falha_gravar;
    std::optional<std::string> falha_bandeja, falha_inicio, falha_agenda;
    std::optional<double> largura = 1280.0;
    std::optional<bool> transparencia = true;
    std::optional<std::string> painel_aberto;
    bool recusar_posts = false;
    bool lancar_na_barra_windows = false;
    bool barra_windows_presente_ = true;
    aplicacao::LimitesDaSessao limites;
    // Runs inside the look for other panels, on the thread that looks.
    std::function<void()> ao_procurar_barra;
    std::optional<int> codigo_saida;

    // AppDespacho
    void sair(int codigo) override {
        nota("sair " + std::to_string(codigo));
        codigo_saida = codigo;
    }
    void emitir(std::string evento, nucleo::Json payload) override {
        nota("evento " + evento);
        if (evento == "config") eventos_config.push_back(std::move(payload));
    }
    bool postar(std::function<void()> f) override {
        nota(recusar_posts ? "postar recusado" : "postar");
        if (recusar_posts) return false;
        postados.push_back(std::move(f));
        return true;
    }
    std::optional<double> largura_do_monitor() override { return largura; }
    // Runs what was posted, as the event loop would later.
    void rodar_postados() {
        while (!postados.empty()) {
            auto f = std::move(postados.front());
            postados.pop_front();
            f();
        }
    }

    // ServicosBarra
    void aplicar_ocultacao(bool oculta, nucleo::ModoEsconder modo) override {
        nota(std::string("ocultacao ") + (oculta ? "true " : "false ") + std::string(nucleo::texto_enum(modo)));
    }
    void aplicar_vidro(bool ligar) override { nota(std::string("vidro ") + (ligar ? "true" : "false")); }
    void aplicar_posicao_da_barra(nucleo::PosicaoBarra p) override {
        nota("posicao " + std::string(nucleo::texto_enum(p)));
    }
    void aplicar_altura_da_barra(int altura) override { nota("altura " + std::to_string(altura)); }
    bool barra_windows_presente() override {
        if (ao_procurar_barra) ao_procurar_barra();
        return barra_windows_presente_;
    }
    aplicacao::LimitesDaSessao limites_da_sessao() override { return limites; }
    void aplicar_barra_windows(nucleo::ModoBarraWindows m) override {
        nota("barra-windows " + std::string(nucleo::texto_enum(m)));
        if (lancar_na_barra_windows) throw std::runtime_error("barra do Windows sumiu");
    }
    void aplicar_idioma() override { nota("idioma"); }
    void fechar_painel_atual(bool condicional) override {
        nota(std::string("fechar-painel ") + (condicional ? "true" : "false"));
    }
    std::optional<std::string> assunto_do_painel_aberto() override { return painel_aberto; }
    std::optional<bool> transparencia_do_sistema() override { return transparencia; }

    // EfeitosConfig
    nucleo::Status gravar_config(const nucleo::Configuracao& c) override {
        nota("gravar");
        if (falha_gravar) return *falha_gravar;
        gravados.push_back(c);
        return {};
    }
    void ligar_tempo_de_tela(bool ligar) override { nota(std::string("tempo-de-tela ") + (ligar ? "on" : "off")); }
    nucleo::Status atualizar_menu_bandeja() override {
        nota("bandeja");
        if (falha_bandeja) return nucleo::erro(*falha_bandeja);
        return {};
    }
    nucleo::Status definir_inicio_com_windows(bool ligar) override {
        nota(std::string("inicio ") + (ligar ? "true" : "false"));
        if (falha_inicio) return nucleo::erro(*falha_inicio);
        return {};
    }

    // CanalAgenda
    nucleo::Status programar_avisos(nucleo::Json pedidos) override {
        nota("avisos");
        avisos.push_back(std::move(pedidos));
        if (falha_agenda) return nucleo::erro(*falha_agenda);
        return {};
    }

    // Back to a fresh fake between the cases of a table.
    void reiniciar() {
        std::lock_guard lk(m_);
        efeitos.clear();
        eventos_config.clear();
        gravados.clear();
        avisos.clear();
        postados.clear();
        falha_gravar = std::nullopt;
        falha_bandeja = falha_inicio = falha_agenda = std::nullopt;
        largura = 1280.0;
        transparencia = true;
        painel_aberto = std::nullopt;
        recusar_posts = false;
        lancar_na_barra_windows = false;
        barra_windows_presente_ = true;
        codigo_saida = std::nullopt;
    }

    std::vector<std::string> tomar_efeitos() {
        std::lock_guard lk(m_);
        auto v = std::move(efeitos);
        efeitos.clear();
        return v;
    }

private:
    void nota(std::string s) {
        std::lock_guard lk(m_);
        efeitos.push_back(std::move(s));
    }
    std::mutex m_;
};

}  // namespace trelvo::aplicacao::teste
