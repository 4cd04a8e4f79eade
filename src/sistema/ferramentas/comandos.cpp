#include "sistema/ferramentas/comandos.hpp"

#include <exception>

#include "nucleo/log.hpp"
#include "sistema/ferramentas/lixeira.hpp"

namespace trelvo::sistema {

void Ferramentas::parar() {
    if (tempo_de_tela) tempo_de_tela->parar();
    if (acordado) acordado->parar();
}

void instalar_comandos_ferramentas(nucleo::Despachante& d, std::shared_ptr<Ferramentas> f) {
    d.instalar<"tempo_de_tela">([f](const nucleo::Chamada<"tempo_de_tela">& c) -> nucleo::RespostaComando {
        return f->tempo_de_tela->consultar(c.arg<"apagar">().value_or(false));
    });
    d.instalar<"acao_windows">([f](const nucleo::Chamada<"acao_windows">& c) -> nucleo::RespostaComando {
        AcoesRapidas a(*f->acoes);
        if (const nucleo::Status s = a.executar(c.arg<"qual">()); !s) return s.falha();
        return nucleo::Json(nullptr);
    });
    d.instalar<"acoes_windows_disponiveis">([f]() -> nucleo::RespostaComando {
        nucleo::Json r = nucleo::Json::object();
        for (const auto& [palavra, ok] : AcoesRapidas(*f->acoes).disponiveis()) r[palavra] = ok;
        return r;
    });
    // True when the desktop's launcher was asked to open; false tells the
    // page to open the bar's own menu instead.
    d.instalar<"menu_iniciar">(
        [f]() -> nucleo::RespostaComando { return nucleo::Json(AcoesRapidas(*f->acoes).abrir_lancador()); });
    d.instalar<"icones_area">([]() -> nucleo::RespostaComando {
        nucleo::registrar_aviso_uma_vez("icones-area", "acao_windows", "ícones da área de trabalho indisponíveis");
        return nucleo::Json(nullptr);
    });
    d.instalar<"manter_acordado">([f](const nucleo::Chamada<"manter_acordado">& c) -> nucleo::RespostaComando {
        return nucleo::Json(f->acordado->pedir(c.arg<"ligar">()));
    });
    d.instalar<"camera">([f](const nucleo::Chamada<"camera">& c) -> nucleo::RespostaComando {
        auto r = comando_camera(*f->camera, c.arg<"liberar">());
        if (!r) return r.falha();
        return std::move(*r);
    });
    d.instalar<"lixeira">([f](const nucleo::Chamada<"lixeira">& c) -> nucleo::RespostaComando {
        try {
            const auto lixeiras = f->lixeiras();
            if (c.arg<"esvaziar">().value_or(false))
                for (const auto& l : lixeiras) esvaziar_lixeira(l);
            return nucleo::Json(medir_lixeiras(lixeiras));
        } catch (const std::exception& e) {
            nucleo::registrar_log("erro", "sistema", std::string("lixeira: ") + e.what());
            return nucleo::Json(nullptr);
        }
    });
    d.instalar<"recentes">([f]() -> nucleo::RespostaComando {
        try {
            const auto arquivos = f->recentes();
            return nucleo::Json(arquivos ? listar_recentes(*arquivos) : std::vector<ItemRecente>{});
        } catch (const std::exception& e) {
            nucleo::registrar_log("erro", "sistema", std::string("recentes: ") + e.what());
            return nucleo::Json::array();
        }
    });
    d.instalar<"abrir_recente">([f](const nucleo::Chamada<"abrir_recente">& c) -> nucleo::RespostaComando {
        if (const nucleo::Status s = abrir_recente(f->recentes(), c.arg<"nome">(), f->abrir); !s) return s.falha();
        return nucleo::Json(nullptr);
    });
    d.instalar<"teclado">(
        [f]() -> nucleo::RespostaComando { return nucleo::Json(idioma_do_layout(f->acoes->layout_atual())); });
    d.instalar<"app_empacotado">([f]() -> nucleo::RespostaComando { return nucleo::Json(f->empacotado()); });
}

}  // namespace trelvo::sistema
