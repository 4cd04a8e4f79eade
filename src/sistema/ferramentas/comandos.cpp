#include "sistema/ferramentas/comandos.hpp"

#include <exception>

#include "nucleo/log.hpp"
#include "sistema/ferramentas/lixeira.hpp"

namespace trelvo {

void Ferramentas::parar() {
    if (tempo_de_tela) tempo_de_tela->parar();
    if (acordado) acordado->parar();
}

void instalar_comandos(Despachante& d, std::shared_ptr<Ferramentas> f) {
    d.instalar<"tempo_de_tela">([f](const Chamada<"tempo_de_tela">& c) -> RespostaComando {
        return f->tempo_de_tela->consultar(c.arg<"apagar">().value_or(false));
    });
    d.instalar<"acao_windows">([f](const Chamada<"acao_windows">& c) -> RespostaComando {
        AcoesWindows a(*f->acoes);
        if (const Status s = a.executar(c.arg<"qual">()); !s) return Erro{s.erro()};
        return Json(nullptr);
    });
    d.instalar<"menu_iniciar">([]() -> RespostaComando {
        registrar_aviso_uma_vez("menu-iniciar", "acao_windows", "menu iniciar indisponivel");
        return Json(nullptr);
    });
    d.instalar<"icones_area">([]() -> RespostaComando {
        registrar_aviso_uma_vez("icones-area", "acao_windows", "ícones da área de trabalho indisponivel");
        return Json(nullptr);
    });
    d.instalar<"manter_acordado">([f](const Chamada<"manter_acordado">& c) -> RespostaComando {
        return Json(f->acordado->pedir(c.arg<"ligar">()));
    });
    d.instalar<"camera">([f](const Chamada<"camera">& c) -> RespostaComando {
        auto r = comando_camera(*f->camera, c.arg<"liberar">());
        if (!r) return Erro{r.erro()};
        return std::move(*r);
    });
    d.instalar<"lixeira">([f](const Chamada<"lixeira">& c) -> RespostaComando {
        try {
            const auto lixeiras = f->lixeiras();
            if (c.arg<"esvaziar">().value_or(false))
                for (const auto& l : lixeiras) esvaziar_lixeira(l);
            const auto l = medir_lixeiras(lixeiras);
            return Json(Json::object({{"itens", l.itens}, {"bytes", l.bytes}}));
        } catch (const std::exception& e) {
            registrar_log("erro", "sistema", std::string("lixeira: ") + e.what());
            return Json(nullptr);
        }
    });
    d.instalar<"recentes">([f]() -> RespostaComando {
        try {
            const auto arquivos = f->recentes();
            return recentes_para_json(arquivos ? listar_recentes(*arquivos) : std::vector<ItemRecente>{});
        } catch (const std::exception& e) {
            registrar_log("erro", "sistema", std::string("recentes: ") + e.what());
            return Json::array();
        }
    });
    d.instalar<"abrir_recente">([f](const Chamada<"abrir_recente">& c) -> RespostaComando {
        if (const Status s = abrir_recente(f->recentes(), c.arg<"nome">(), f->abrir); !s) return Erro{s.erro()};
        return Json(nullptr);
    });
    d.instalar<"teclado">([f]() -> RespostaComando { return Json(idioma_do_layout(f->acoes->layout_atual())); });
    d.instalar<"app_empacotado">([f]() -> RespostaComando { return Json(f->empacotado()); });
}

}  // namespace trelvo
