#include "manutencao/comandos.hpp"

#include "nucleo/trava.hpp"
#include "plataforma/abrir_destino.hpp"

namespace trelvo::manutencao {

void instalar_comandos(nucleo::Despachante& d, ServicosManutencao s) {
    auto sv = std::make_shared<const ServicosManutencao>(std::move(s));

    d.instalar<"atualizacao_disponivel">([sv]() -> nucleo::RespostaComando {
        return atualizacao_disponivel(sv->atualizacao ? sv->atualizacao() : nullptr);
    });

    d.instalar<"instalar_atualizacao">(
        [sv](const nucleo::Chamada<"instalar_atualizacao">& c) -> nucleo::RespostaComando {
            AmbienteInstalacao amb;
            amb.estado = sv->atualizacao ? sv->atualizacao() : nullptr;
            amb.atualizador = sv->atualizador ? sv->atualizador() : nullptr;
            amb.tela_cheia = sv->tela_cheia;
            amb.reaplicar_barra_windows = sv->reaplicar_barra_windows;
            return instalar_atualizacao(amb, c.janela().rotulo);
        });

    d.instalar<"suporte_preparar">([sv]() -> nucleo::RespostaComando {
        nucleo::Json resumo;
        nucleo::IdiomaConfig idioma;
        {
            auto g = sv->config->travar();
            if (g.envenenada()) return nucleo::Erro{std::string(nucleo::kTravaEnvenenada)};
            resumo = resumo_config(*g);
            idioma = g->idioma;
        }
        auto caminho = gerar_diagnostico(sv->fontes, resumo, idioma);
        if (!caminho) return caminho.falha();
        return nucleo::Json(caminho->string());
    });

    d.instalar<"suporte_revelar">([sv](const nucleo::Chamada<"suporte_revelar">& c) -> nucleo::RespostaComando {
        const auto pasta = sv->fontes.pasta_de_dados ? sv->fontes.pasta_de_dados() : std::nullopt;
        const auto arquivo = pasta ? relatorio_revelavel(c.arg<"caminho">(), *pasta) : std::nullopt;
        if (!arquivo || !sv->gerenciador) return nucleo::Erro{std::string(kDiagnosticoIndisponivel)};
        if (!sv->gerenciador->mostrar_arquivo(*arquivo))
            return nucleo::Erro{std::string(plataforma::kDestinoNaoAberto)};
        return nullptr;
    });

    d.instalar<"suporte_escrever">([sv](const nucleo::Chamada<"suporte_escrever">& c) -> nucleo::RespostaComando {
        nucleo::IdiomaConfig idioma;
        {
            auto g = sv->config->travar();
            if (g.envenenada()) return nucleo::Erro{std::string(nucleo::kTravaEnvenenada)};
            idioma = g->idioma;
        }
        // The system is asked only after the configuration is released.
        const aplicacao::IdiomaWindows sistema = idioma == nucleo::IdiomaConfig::Sistema && sv->fontes.ler_idioma
                                                     ? sv->fontes.ler_idioma()
                                                     : aplicacao::IdiomaWindows{};
        const auto link =
            link_de_email(endereco_de_suporte(sv->enderecos, idioma, sistema), c.arg<"assunto">(), c.arg<"corpo">());
        if (!sv->abrir || !sv->abrir(link)) return nucleo::Erro{std::string(plataforma::kDestinoNaoAberto)};
        return nullptr;
    });
}

}  // namespace trelvo::manutencao
