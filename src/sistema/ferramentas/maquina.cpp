#include "sistema/ferramentas/maquina.hpp"

#include <unistd.h>

#include <cstdlib>

#include "nucleo/log.hpp"
#include "plataforma/abrir_destino.hpp"
#include "plataforma/documentos_do_app.hpp"
#include "plataforma/gio/camera_gsettings.hpp"
#include "plataforma/gio/ferramentas_gio.hpp"
#include "plataforma/linux/medidores_linux.hpp"
#include "plataforma/pacote.hpp"
#include "plataforma/wayland/sway_ipc.hpp"
#include "plataforma/x11/inibidor_x11.hpp"
#include "plataforma/x11/x11_ferramentas.hpp"
#include "sistema/ferramentas/lixeira.hpp"

namespace trelvo::sistema {

namespace {

class AcoesDoSistemaLinux final : public plataforma::AcoesDoSistema {
public:
    AcoesDoSistemaLinux() : x_(plataforma::criar_teclado_e_area_x11()), desktop_(plataforma::desktop_da_sessao()) {}
    plataforma::Desktop desktop() override { return desktop_; }
    bool programa_existe(const std::string& nome) override { return plataforma::programa_no_path(nome); }
    nucleo::Status iniciar(const std::vector<std::string>& argv) override {
        return plataforma::iniciar_e_conferir(argv);
    }
    bool processo_rodando(const std::string& nome) override { return plataforma::processo_do_usuario(nome); }
    bool servico_presente(const std::string& nome) override { return plataforma::servico_da_sessao(nome); }
    nucleo::Status chamar(const plataforma::MetodoDbus& m) override { return plataforma::chamar_na_sessao(m); }
    nucleo::Status tocar_teclas(const std::vector<std::string>& teclas) override { return x_->tocar_teclas(teclas); }
    std::optional<std::string> tecla_do_lancador() override { return plataforma::tecla_do_lancador_gnome(); }
    nucleo::Status pedir_ao_painel(const std::string& mensagem, const std::string& acao) override {
        return x_->pedir_ao_painel(mensagem, acao);
    }
    bool gerenciador_de_arquivos() override { return plataforma::ha_gerenciador_de_arquivos(); }
    nucleo::Status mostrar_pasta(const std::string& uri) override { return plataforma::mostrar_pasta_na_sessao(uri); }
    nucleo::Status energia(plataforma::AcaoDeEnergia a) override { return plataforma::acao_de_energia(a); }
    bool energia_disponivel(plataforma::AcaoDeEnergia a) override {
        auto r = plataforma::energia_disponivel(a);
        if (!r.ok()) {
            nucleo::registrar_aviso_uma_vez("energia-disponivel", "sistema",
                                            "ações de energia indisponíveis nesta sessão: " + r.erro());
            return false;
        }
        return r.valor();
    }
    nucleo::Status alternar_area_de_trabalho() override {
        // XWayland's windows are not the desktop's: under sway its own IPC serves it.
        if (const char* s = std::getenv("SWAYSOCK"); s && *s) {
            const auto r = plataforma::wayland::alternar_area_de_trabalho_sway();
            if (r) return r;
            nucleo::registrar_aviso_uma_vez("area-sway", "sistema",
                                            "mostrar a área de trabalho pelo sway: " + r.erro());
        }
        return x_->alternar_area_de_trabalho();
    }
    nucleo::Status proximo_layout() override { return x_->proximo_layout(); }
    std::string layout_atual() override { return x_->layout_atual(); }

private:
    std::shared_ptr<plataforma::TecladoEAreaX11> x_;
    const plataforma::Desktop desktop_;
};

std::optional<std::vector<plataforma::ArquivoRecente>> recentes_do_desktop() {
    // Enough files for twelve names after the ones that can't be opened.
    auto r = plataforma::ler_arquivos_recentes(64);
    if (r) return std::move(*r);
    nucleo::registrar_aviso_uma_vez("recentes-xbel", "sistema", "lista de arquivos recentes ilegível: " + r.erro());
    return std::vector<plataforma::ArquivoRecente>{};
}

std::vector<std::filesystem::path> lixeiras_da_maquina() {
    std::vector<std::filesystem::path> topos;
    for (const auto& p : plataforma::pontos_de_volumes()) topos.emplace_back(p);
    return lixeiras_do_usuario(pasta_da_lixeira().value_or(std::filesystem::path()), topos, ::getuid());
}

}  // namespace

std::shared_ptr<Ferramentas> ferramentas_da_maquina() {
    auto f = std::make_shared<Ferramentas>();
    f->primeiro_plano = plataforma::criar_primeiro_plano_x11();
    f->acoes = std::make_shared<AcoesDoSistemaLinux>();
    f->inibidor = std::make_shared<InibidoresJuntos>(std::vector<std::shared_ptr<plataforma::Inibidor>>{
        plataforma::criar_inibidor_dbus(), plataforma::criar_inibidor_x11()});
    f->camera = plataforma::criar_registro_camera_gsettings();
    TempoDeTela::Opcoes op;
    op.arquivo = caminho_tempo_de_tela().value_or("tempo-de-tela.json");
    op.pid_proprio = static_cast<std::uint32_t>(::getpid());
    f->tempo_de_tela = std::make_shared<TempoDeTela>(*f->primeiro_plano, nucleo::relogio_padrao(), std::move(op));
    f->acordado = std::make_shared<ManterAcordado>(*f->inibidor);
    f->abrir = [](const std::filesystem::path& p) { return plataforma::abrir_destino(p.string()); };
    f->recentes = recentes_do_desktop;
    f->lixeiras = lixeiras_da_maquina;
    f->empacotado = [] { return plataforma::pacote_do_sistema().empacotado(); };
    return f;
}

}  // namespace trelvo::sistema
