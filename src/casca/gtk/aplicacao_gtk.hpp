#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "casca/gtk/bandeja_gtk.hpp"
#include "casca/gtk/comum.hpp"
#include "casca/gtk/fila_principal.hpp"
#include "casca/gtk/janela_gtk.hpp"

namespace trelvo::casca::gtk {

// The application: the web context and its asset scheme, the windows by
// label, the trays, the listeners of events and the run loop.
class AplicacaoGtk : public Aplicacao, public std::enable_shared_from_this<AplicacaoGtk> {
public:
    AplicacaoGtk(Construcao c, OpcoesGtk o)
        : ctx_(std::move(c.contexto)),
          ao_comando_(std::move(c.ao_comando)),
          estados_(c.estados ? c.estados : std::make_shared<EstadoGerenciado>()),
          opcoes_(std::move(o)),
          fila_(std::make_shared<FilaPrincipal>()) {}
    // Its windows go with it (see JanelaGtk::fechar_com_a_aplicacao).
    ~AplicacaoGtk() override;

    nucleo::Status iniciar();

    const InfoApp& info() const override { return ctx_.info; }
    const std::optional<Imagem>& icone_padrao() const override { return ctx_.icone_padrao; }
    const nucleo::Json& atualizador() const override { return ctx_.atualizador; }

    std::shared_ptr<Janela> janela(const std::string& rotulo) const override { return janela_gtk(rotulo); }
    std::shared_ptr<JanelaGtk> janela_gtk(const std::string& rotulo) const {
        std::lock_guard lk(m_);
        auto it = janelas_.find(rotulo);
        return it == janelas_.end() ? nullptr : it->second;
    }
    std::vector<std::string> rotulos() const override;

    nucleo::Resultado<std::shared_ptr<Janela>> criar_janela(OpcoesJanela o) override;

    bool no_principal(std::function<void()> f) override { return fila_->postar(std::move(f)); }
    bool na_thread_principal() const override { return std::this_thread::get_id() == g_thread_principal; }
    Adiamento depois(std::chrono::milliseconds espera, std::function<void()> f) override {
        auto cancelado = std::make_shared<std::atomic<bool>>(false);
        if (!fila_->depois(espera, std::move(f), cancelado)) return {};
        return Adiamento(std::move(cancelado));
    }

    void emitir(std::string evento, nucleo::Json payload) override {
        entregar_depois(EventoApp{std::move(evento), std::move(payload), std::nullopt, ""});
    }
    void emitir_para(std::string rotulo, std::string evento, nucleo::Json payload) override {
        entregar_depois(EventoApp{std::move(evento), std::move(payload), std::move(rotulo), ""});
    }
    std::uint64_t ouvir(std::string evento, std::function<void(const EventoApp&)> f) override;
    void deixar_de_ouvir(std::uint64_t id) override {
        std::lock_guard lk(m_);
        std::erase_if(ouvintes_, [id](auto& t) { return std::get<0>(t) == id; });
    }

    nucleo::Resultado<std::shared_ptr<Bandeja>> criar_bandeja(OpcoesBandeja o) override;
    std::shared_ptr<Bandeja> bandeja(const std::string& id) const override {
        std::lock_guard lk(m_);
        auto it = bandejas_.find(id);
        return it == bandejas_.end() ? nullptr : it->second;
    }

    void sair(int codigo) override;

    int executar(std::function<void(Aplicacao&, const EventoExecucao&)> ao_evento) override;

    // ---- main thread, for windows
    // Every window's page writes what it holds, all at once; `depois` runs
    // when the last one answered or ran out of time.
    void descarregar_todas(std::function<void()> depois);
    std::shared_ptr<FilaPrincipal> fila() const { return fila_; }
    void tirar_janela(const std::string& rotulo, JanelaGtk* j) {
        std::lock_guard lk(m_);
        auto it = janelas_.find(rotulo);
        if (it != janelas_.end() && it->second.get() == j) janelas_.erase(it);
    }
    void chamar_comando(ChamadaIpc c) {
        if (ao_comando_) ao_comando_(std::move(c));
        else c.resposta->erro("nenhum comando instalado");
    }
    void entregar(const EventoApp& e);

    // Tells the options' watcher of a step of the views' loading; called
    // from GTK's signals, so nothing it throws may cross them.
    void marcar_carga(const std::string& rotulo, const char* etapa) const {
        if (opcoes_.ao_carregar) nucleo::executar_protegido(kOrigemLog, [&] { opcoes_.ao_carregar(rotulo, etapa); });
    }

protected:
    EstadoGerenciado& estados() const override { return *estados_; }

private:
    void entregar_depois(EventoApp e);

    nucleo::Resultado<std::shared_ptr<Janela>> criar_janela_aqui(OpcoesJanela o);

    static void cb_esquema(WebKitURISchemeRequest* req, gpointer p);

    Contexto ctx_;
    ManipuladorIpc ao_comando_;
    std::shared_ptr<EstadoGerenciado> estados_;
    OpcoesGtk opcoes_;
    std::shared_ptr<FilaPrincipal> fila_;
    WebKitWebContext* contexto_web_ = nullptr;

    mutable std::mutex m_;
    std::map<std::string, std::shared_ptr<JanelaGtk>> janelas_;
    std::map<std::string, std::shared_ptr<BandejaGtk>> bandejas_;
    std::vector<std::tuple<std::uint64_t, std::string, std::function<void(const EventoApp&)>>> ouvintes_;
    std::uint64_t proximo_ouvinte_ = 1;

    std::function<void(Aplicacao&, const EventoExecucao&)> ao_evento_;
    bool saindo_ = false;
    bool rodando_ = false;
    int codigo_ = 0;
};

}  // namespace trelvo::casca::gtk
