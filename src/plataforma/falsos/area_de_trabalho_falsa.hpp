#pragma once
// Scriptable fakes of the desktop and of the bar window, for tests.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "plataforma/area_de_trabalho.hpp"

namespace trelvo::plataforma {

class JanelaDaBarraFalsa final : public JanelaDaBarra {
public:
    std::int32_t valor_dpi = 96;
    Retangulo tela{0, 0, 1920, 1080};
    bool recusar_mover = false;
    bool recusar_cantos = false;
    bool falhar_registro = false;
    std::vector<std::string> chamadas;

    std::int32_t dpi(nucleo::IdJanela) override { return valor_dpi; }
    Retangulo tela_primaria() override { return tela; }
    void ocultar(nucleo::IdJanela j) override { chamadas.push_back("ocultar " + std::to_string(j)); }
    void mostrar_sem_ativar(nucleo::IdJanela j) override { chamadas.push_back("mostrar " + std::to_string(j)); }
    bool mover_por_cima(nucleo::IdJanela j, const Caixa& c) override {
        chamadas.push_back("mover " + std::to_string(j) + " (" + std::to_string(c.x) + "," + std::to_string(c.y) + "," +
                           std::to_string(c.largura) + "," + std::to_string(c.altura) + ")");
        return !recusar_mover;
    }
    bool arredondar_cantos(nucleo::IdJanela j, bool redondos) override {
        chamadas.push_back(std::string("cantos ") + (redondos ? "redondos " : "retos ") + std::to_string(j));
        return !recusar_cantos;
    }
    void marcar_como_barra(nucleo::IdJanela j) override { chamadas.push_back("marcar barra " + std::to_string(j)); }
    std::uint32_t registrar_mensagem(const std::string& nome) override {
        if (falhar_registro) return 0;
        auto [it, novo] = mensagens.emplace(nome, 0xC000u + static_cast<std::uint32_t>(mensagens.size()));
        return it->second;
    }
    void registrar_gancho_do_shell(nucleo::IdJanela j) override { chamadas.push_back("gancho " + std::to_string(j)); }

    std::map<std::string, std::uint32_t> mensagens;
};

class AreaDeTrabalhoFalsa final : public AreaDeTrabalho {
public:
    std::vector<InfoJanela> janelas;  // topmost first
    std::optional<nucleo::IdJanela> frente;
    std::vector<Retangulo> monitores{{0, 0, 1920, 1080}};  // the first is the primary
    std::map<std::uint32_t, std::string> processos;
    std::optional<Ponto> posicao_ponteiro;
    std::uint32_t pid = 100;

    InfoJanela& adicionar(InfoJanela j) {
        janelas.insert(janelas.begin(), std::move(j));
        return janelas.front();
    }
    InfoJanela* achar(nucleo::IdJanela id) {
        for (auto& j : janelas)
            if (j.id == id) return &j;
        return nullptr;
    }

    std::optional<nucleo::IdJanela> janela_em_frente() override { return frente; }
    std::optional<InfoJanela> info(nucleo::IdJanela id) override {
        if (auto* j = achar(id)) return *j;
        return std::nullopt;
    }
    std::vector<InfoJanela> janelas_de_cima_para_baixo() override { return janelas; }
    std::optional<Retangulo> monitor_da_janela(nucleo::IdJanela id) override {
        auto* j = achar(id);
        if (!j) return std::nullopt;
        const auto r = j->moldura ? *j->moldura : j->retangulo ? *j->retangulo : Retangulo{};
        return monitor_de_maior_area(r, monitores);
    }
    Retangulo monitor_primario() override { return monitores.empty() ? Retangulo{} : monitores.front(); }
    std::string caminho_do_processo(std::uint32_t p) override {
        auto it = processos.find(p);
        return it == processos.end() ? std::string() : it->second;
    }
    std::optional<Ponto> ponteiro() override { return posicao_ponteiro; }
    std::uint32_t pid_proprio() override { return pid; }

    // Notices of change, as a server sends them, once ligar_avisos() ran
    // (before, the view has none). avisar (any thread) makes the descriptor
    // readable: `relevante` for a change of something the view answers.
    // tomar_avisos notes what it took in avisos_tomados.
    void ligar_avisos() {
        if (tubo_[0] < 0) (void)::pipe2(tubo_, O_CLOEXEC | O_NONBLOCK);
    }
    void avisar(bool relevante) {
        const char c = relevante ? 1 : 0;
        [[maybe_unused]] const auto r = ::write(tubo_[1], &c, 1);
    }
    int descritor_de_avisos() override { return tubo_[0]; }
    bool tomar_avisos() override {
        if (tubo_[0] < 0) return false;
        bool algum = false;
        char c = 0;
        while (::read(tubo_[0], &c, 1) == 1) {
            avisos_tomados.push_back(c == 1);
            algum = algum || c == 1;
        }
        return algum;
    }
    std::vector<bool> avisos_tomados;

    AreaDeTrabalhoFalsa() = default;
    AreaDeTrabalhoFalsa(const AreaDeTrabalhoFalsa&) = delete;
    AreaDeTrabalhoFalsa& operator=(const AreaDeTrabalhoFalsa&) = delete;
    ~AreaDeTrabalhoFalsa() override {
        for (int fd : tubo_)
            if (fd >= 0) ::close(fd);
    }

private:
    int tubo_[2] = {-1, -1};
};

}  // namespace trelvo::plataforma
