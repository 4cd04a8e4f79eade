#pragma once
// The commands of the window list, installed into the dispatcher at setup.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "janelas/aplicativos_do_menu.hpp"
#include "janelas/atalhos.hpp"
#include "janelas/estado_barra.hpp"
#include "janelas/miniaturas.hpp"
#include "plataforma/aplicativos.hpp"
#include "plataforma/documentos_do_app.hpp"
#include "plataforma/gerenciador_de_arquivos.hpp"
#include "plataforma/janelas_atalho.hpp"
#include "plataforma/tarefas.hpp"

namespace trelvo::nucleo {
class Despachante;
}

namespace trelvo::janelas {

// What pinning a running window reads of the system: the window's class and
// process, its process's command line and the installed applications.
struct FontesDeFixarJanela {
    std::unique_ptr<plataforma::LeitorDeJanelas> leitor;
    std::unique_ptr<plataforma::CatalogoDeAplicativos> catalogo;
    std::function<std::vector<std::string>(std::uint32_t pid)> linha_de_comando;
};

// What the window commands act through. A missing facility leaves its
// commands doing nothing.
struct ServicosDeJanelas {
    // The same facility the dispatcher's shortcut commands use.
    std::shared_ptr<plataforma::JanelasAtalho> janelas;
    plataforma::Tarefas* tarefas = nullptr;
    // Closes the current panel unconditionally.
    std::function<void()> fechar_painel;
    // The native window of the panel with this label while it is the current one.
    std::function<std::optional<std::uint64_t>(const std::string& rotulo)> painel_atual;
    std::shared_ptr<MiniaturasDoPainel> miniaturas;
    std::optional<std::filesystem::path> pasta_de_fixados;
    // Opened at the first fixar_janela and kept; none without a display.
    std::function<std::optional<FontesDeFixarJanela>()> abrir_fontes_de_fixar;
    // An application's recent documents, and its program shown in its folder.
    std::shared_ptr<plataforma::ListasDeDocumentos> documentos;
    std::shared_ptr<plataforma::GerenciadorDeArquivos> gerenciador;
    // The bar page's Windows+digit shortcut (atalho_do_webview).
    ServicosAtalhoWebview atalho;
    // The installed applications of the bar's own Start menu.
    std::shared_ptr<AplicativosDoMenu> aplicativos;
};

// estado_barra: the JSON of the last published EstadoBarra
// ({"fixados":[],"janelas":[]} before the first); ativar_janela,
// focar_janela, fechar_janela, encerrar_tarefa, abrir_fixado, miniaturas,
// fixar_caminho and fixar_janela over the services; atalhos_do_app,
// abrir_atalho_do_app and abrir_local_do_app over the process's list cache;
// aplicativos_instalados and abrir_aplicativo over the Start menu's list.
void instalar_comandos(nucleo::Despachante& d, ServicosDeJanelas servicos, EstadoJanelas& estado = estado_janelas());

}  // namespace trelvo::janelas
