#pragma once
// The setup step's surroundings as a recorder: every call in order, each
// answer scriptable.
#include <map>
#include <string>
#include <vector>

#include "aplicacao/configurar.hpp"

namespace trelvo::aplicacao::teste {

class AmbienteSetupGravador final : public AmbienteSetup {
public:
    std::vector<std::string> chamadas;
    // A failure to inject by call name ("criar_bandeja" -> its error text).
    std::map<std::string, std::string> falhas;
    bool janela_existe = true;
    bool com_pacote = false;
    bool com_instalador = true;
    bool registrada = false;
    std::optional<bool> transparencia = true;
    bool captura_possivel = false;
    bool despertador_vazio = true;
    nucleo::Json atualizador = nucleo::Json::object();

    bool chamou(const std::string& c) const {
        for (const auto& x : chamadas)
            if (x == c) return true;
        return false;
    }

    nucleo::Status iniciar_linha_instalada() override { return anotar("iniciar_linha_instalada"); }
    bool existe_janela_principal() override {
        anotar("existe_janela_principal");
        return janela_existe;
    }
    void gerenciar_canal_agenda() override { anotar("gerenciar_canal_agenda"); }
    bool empacotado() override { return com_pacote; }
    bool instalado_pelo_instalador() override { return com_instalador; }
    nucleo::Status definir_inicio_com_windows(bool l) override {
        return anotar(std::string("definir_inicio_com_windows ") + (l ? "true" : "false"),
                      "definir_inicio_com_windows");
    }
    nucleo::Status renovar_entrada_sem_programa() override { return anotar("renovar_entrada_sem_programa"); }
    nucleo::Resultado<nucleo::IdJanela> janela_nativa_principal() override {
        if (auto s = anotar("janela_nativa_principal"); !s) return nucleo::erro(s.erro());
        return nucleo::IdJanela{0x2a};
    }
    void aplicar_barra_windows(nucleo::ModoBarraWindows m) override {
        anotar("aplicar_barra_windows " + std::string(nucleo::texto_enum(m)));
    }
    void ligar_tempo_de_tela(bool l) override { anotar(std::string("ligar_tempo_de_tela ") + (l ? "true" : "false")); }
    void guardar_altura_da_barra(std::int32_t px) override { anotar("altura " + std::to_string(px)); }
    bool barra_registrada() override { return registrada; }
    void posicionar_barra_registrada() override { anotar("posicionar_barra_registrada"); }
    void guardar_app_global() override { anotar("app_global"); }
    nucleo::Status iniciar_threads_da_barra() override { return anotar("iniciar_threads_da_barra"); }
    nucleo::Status preparar_painel_reserva(std::chrono::milliseconds a) override {
        return anotar("preparar_painel_reserva " + std::to_string(a.count()), "preparar_painel_reserva");
    }
    void guardar_borda_da_barra(int b) override { anotar("borda " + std::to_string(b)); }
    void guardar_janela_da_barra(nucleo::IdJanela j) override { anotar("janela_da_barra " + std::to_string(j)); }
    void registrar_mensagem_do_instalador() override { anotar("mensagem_do_instalador"); }
    void registrar_appbar(nucleo::IdJanela j) override { anotar("registrar_appbar " + std::to_string(j)); }
    nucleo::Status vigiar_estado_barra() override { return anotar("vigiar_estado_barra"); }
    void guardar_app_dos_atalhos() override { anotar("app_dos_atalhos"); }
    void guardar_inicio_em_segundos(std::uint64_t s) override { anotar("inicio " + std::to_string(s)); }
    std::uint64_t agora_unix_segundos() override { return 1700000000; }
    nucleo::Status iniciar_gancho_teclado() override { return anotar("iniciar_gancho_teclado"); }
    nucleo::Status acompanhar_cores_windows() override { return anotar("acompanhar_cores_windows"); }
    std::optional<bool> transparencia_do_sistema() override { return transparencia; }
    void guardar_alvo_do_acrilico(nucleo::IdJanela j) override { anotar("alvo_do_acrilico " + std::to_string(j)); }
    void aplicar_material_translucido(bool l) override {
        anotar(std::string("material_translucido ") + (l ? "true" : "false"));
    }
    bool captura_do_vidro_possivel() override { return captura_possivel; }
    void guardar_alvo_da_captura(nucleo::IdJanela j) override { anotar("alvo_da_captura " + std::to_string(j)); }
    bool criar_canal_do_vidro() override {
        anotar("criar_canal_do_vidro");
        return despertador_vazio;
    }
    nucleo::Status capturar_vidro() override { return anotar("capturar_vidro"); }
    void acompanhar_janelas(bool l) override { anotar(std::string("acompanhar_janelas ") + (l ? "true" : "false")); }
    nucleo::Json configuracao_do_atualizador() override { return atualizador; }
    nucleo::Status registrar_atualizador() override { return anotar("registrar_atualizador"); }
    nucleo::Status verificar_atualizacoes(const std::string& base) override {
        return anotar("verificar_atualizacoes " + base, "verificar_atualizacoes");
    }
    nucleo::Status mostrar_janela_principal() override { return anotar("mostrar_janela_principal"); }
    nucleo::Status criar_bandeja() override { return anotar("criar_bandeja"); }
    nucleo::Status abrir_janela_config(bool cidade) override {
        return anotar(std::string("abrir_janela_config ") + (cidade ? "true" : "false"), "abrir_janela_config");
    }

private:
    nucleo::Status anotar(const std::string& texto, const std::string& nome = "") {
        chamadas.push_back(texto);
        auto it = falhas.find(nome.empty() ? texto : nome);
        if (it != falhas.end()) return nucleo::erro(it->second);
        return nucleo::Status::sucesso();
    }
};

}  // namespace trelvo::aplicacao::teste
