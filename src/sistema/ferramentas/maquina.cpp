#include "sistema/ferramentas/maquina.hpp"

#include <unistd.h>

#include "plataforma/abrir_destino.hpp"
#include "plataforma/gio/ferramentas_gio.hpp"
#include "plataforma/pacote.hpp"
#include "plataforma/x11/x11_ferramentas.hpp"

namespace trelvo {

namespace {

class AcoesDoSistemaLinux final : public plataforma::AcoesDoSistema {
public:
    AcoesDoSistemaLinux() : x_(plataforma::criar_teclado_e_area_x11()) {}
    bool programa_existe(const std::string& nome) override { return plataforma::programa_no_path(nome); }
    Status iniciar(const std::vector<std::string>& argv) override { return plataforma::iniciar_programa(argv); }
    Status energia(plataforma::AcaoDeEnergia a) override { return plataforma::acao_de_energia(a); }
    Status alternar_area_de_trabalho() override { return x_->alternar_area_de_trabalho(); }
    Status proximo_layout() override { return x_->proximo_layout(); }
    std::string layout_atual() override { return x_->layout_atual(); }

private:
    std::shared_ptr<plataforma::TecladoEAreaX11> x_;
};

}  // namespace

std::shared_ptr<Ferramentas> ferramentas_da_maquina() {
    auto f = std::make_shared<Ferramentas>();
    f->primeiro_plano = plataforma::criar_primeiro_plano_x11();
    f->acoes = std::make_shared<AcoesDoSistemaLinux>();
    f->inibidor = plataforma::criar_inibidor_dbus();
    f->camera = std::make_shared<plataforma::RegistroCameraAusente>();
    TempoDeTela::Opcoes op;
    op.arquivo = caminho_tempo_de_tela().value_or("tempo-de-tela.json");
    op.pid_proprio = static_cast<std::uint32_t>(::getpid());
    f->tempo_de_tela = std::make_shared<TempoDeTela>(*f->primeiro_plano, relogio_padrao(), std::move(op));
    f->acordado = std::make_shared<ManterAcordado>(*f->inibidor);
    f->abrir = [](const std::filesystem::path& p) { return abrir_destino(p.string()); };
    f->empacotado = [] { return pacote_do_sistema().empacotado(); };
    return f;
}

}  // namespace trelvo
