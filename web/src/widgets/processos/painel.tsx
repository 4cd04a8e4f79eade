// The processos family's panel views, loaded when a window first shows one.
import { BotaoAcaoWindows, idiomaAtual, useConsulta } from '../base';
import { maximoDeProcessos, nomeDoProcesso, type Processo } from './logica';
import { t } from './textos';
import { Lista, rotulos, valorDo } from './vistas';

function Cartao({ lista, itens }: { lista: Lista; itens: readonly Processo[] }) {
  return (
    <section class="widget-cartao processos-cartao">
      <h3 class="processos-titulo">{t(rotulos[lista])}</h3>
      <ol class="processos-lista">
        {itens.slice(0, maximoDeProcessos).map((p, i) => (
          <li key={i}>
            <span class="processos-nome">{nomeDoProcesso(p.nome, idiomaAtual())}</span>
            <span class="processos-valor">{valorDo(lista, p)}</span>
          </li>
        ))}
      </ol>
    </section>
  );
}

export function PainelProcessos() {
  const { valor } = useConsulta('processos', {}, 2000);
  if (!valor) return <p class="fraco processos-painel">{t('comum.carregando')}</p>;
  return (
    <div class="processos-painel">
      <Cartao lista="porCpu" itens={valor.porCpu} />
      <Cartao lista="porMemoria" itens={valor.porMemoria} />
      <BotaoAcaoWindows qual="gerenciador">{t('computador.abrirGerenciador')}</BotaoAcaoWindows>
    </div>
  );
}
