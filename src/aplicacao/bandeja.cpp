#include "aplicacao/bandeja.hpp"

#include <mutex>

#include "aplicacao/acoes_config.hpp"
#include "aplicacao/idioma.hpp"
#include "nucleo/log.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/thread.hpp"
#include "nucleo/trava.hpp"

namespace trelvo::aplicacao {

namespace {

std::mutex m_dep;
DependenciasBandeja& dependencias() {
    static DependenciasBandeja d;
    return d;
}
DependenciasBandeja copia_dependencias() {
    std::lock_guard lk(m_dep);
    return dependencias();
}

bool portugues(nucleo::IdiomaConfig idioma) {
    auto d = copia_dependencias();
    return d.portugues ? d.portugues(idioma) : usar_portugues(idioma);
}

struct Campos {
    nucleo::IdiomaConfig idioma = nucleo::IdiomaConfig::Sistema;
    nucleo::ModoEsconder esconder = nucleo::ModoEsconder::Nunca;
    bool lido = false;
};

// Copies the two fields under the configuration mutex; nothing else is done
// while it is held.
Campos ler_campos(casca::Aplicacao& app) {
    Campos c;
    auto estado = app.estado<nucleo::TravaEnvenenavel<nucleo::Configuracao>>();
    if (!estado) return c;
    auto g = estado->travar_saudavel();
    if (!g) return c;
    c.idioma = (*g)->idioma;
    c.esconder = (*g)->esconderModo;
    c.lido = true;
    return c;
}

}  // namespace

void definir_dependencias_bandeja(DependenciasBandeja d) {
    std::lock_guard lk(m_dep);
    dependencias() = std::move(d);
}

std::string id_da_bandeja(const casca::Aplicacao& app) { return nucleo::minusculas_ascii(app.info().nome); }

std::string texto_mostrar_barra(nucleo::IdiomaConfig idioma) {
    return portugues(idioma) ? "Mostrar barra" : "Show dock";
}

nucleo::Resultado<casca::Menu> montar_menu_bandeja(casca::Aplicacao& app) {
    const Campos c = ler_campos(app);
    const bool pt = portugues(c.idioma);
    const std::string& produto = app.info().nome;
    casca::Menu menu;
    if (c.esconder != nucleo::ModoEsconder::Nunca)
        menu.push_back({std::string(kItemMostrar), texto_mostrar_barra(c.idioma)});
    menu.push_back({std::string(kItemConfig), pt ? "Configurações" : "Settings"});
    menu.push_back(casca::ItemMenu::separacao());
    menu.push_back({std::string(kItemSair), (pt ? "Sair do " : "Quit ") + produto});
    return menu;
}

nucleo::Status criar_bandeja(casca::Aplicacao& app) {
    auto menu = montar_menu_bandeja(app);
    if (!menu) return menu.falha();
    casca::OpcoesBandeja o;
    o.id = id_da_bandeja(app);
    o.dica = app.info().nome;
    o.imagem = app.icone_padrao();
    o.menu = std::move(menu.valor());
    casca::Aplicacao* a = &app;
    o.ao_clicar = [a](const casca::EventoBandeja& e) {
        nucleo::executar_protegido("bandeja", [&] { ao_clicar_bandeja(*a, e); });
    };
    o.ao_escolher = [a](const std::string& item) {
        nucleo::executar_protegido("bandeja", [&] { ao_escolher_menu_bandeja(*a, item); });
    };
    auto b = app.criar_bandeja(std::move(o));
    if (!b) return b.falha();
    return nucleo::Status::sucesso();
}

nucleo::Status atualizar_menu_bandeja(casca::Aplicacao& app) {
    auto b = app.bandeja(id_da_bandeja(app));
    if (!b) return nucleo::Status::sucesso();
    auto menu = montar_menu_bandeja(app);
    if (!menu) return menu.falha();
    return b->definir_menu(std::move(menu.valor()));
}

void ao_clicar_bandeja(casca::Aplicacao& app, const casca::EventoBandeja& e) {
    if (e.botao != casca::EventoBandeja::Botao::esquerdo || e.tipo != casca::EventoBandeja::Tipo::solto) return;
    const Campos c = ler_campos(app);
    if (!c.lido) {
        abrir_config_pela_bandeja(app);
        return;
    }
    if (c.esconder == nucleo::ModoEsconder::Nunca) abrir_config_pela_bandeja(app);
    else emitir_mostrar_barra(app);
}

void ao_escolher_menu_bandeja(casca::Aplicacao& app, const std::string& item) {
    if (item == kItemConfig) abrir_config_pela_bandeja(app);
    else if (item == kItemMostrar) emitir_mostrar_barra(app);
    else if (item == kItemSair) app.sair(0);
}

void emitir_mostrar_barra(casca::Aplicacao& app) {
    try {
        app.emitir(std::string(kEventoMostrarBarra), nullptr);
    } catch (...) {}
}

void abrir_config_pela_bandeja(casca::Aplicacao& app) {
    if (abrindo_config().exchange(true)) return;  // one opening at a time; this click is dropped
    auto d = copia_dependencias();
    auto acoes = d.acoes ? d.acoes : acoes_de_config();
    bool entregue = false;
    nucleo::executar_protegido("bandeja", [&] {
        acoes->abrir_config_com_foco(app);
        entregue = true;
    });
    // An opener that threw left no try behind to clear it.
    if (!entregue) abrindo_config().store(false);
}

}  // namespace trelvo::aplicacao
