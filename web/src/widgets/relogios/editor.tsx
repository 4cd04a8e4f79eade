// The relogios family's options editor views, loaded when a window first shows one.
import {
  LinhaInterruptor,
  LinhaPainel,
  ListaOpcoesPainel,
  SecaoPainel,
  cidadeDoFuso,
  nomeDaCidade,
  tabelaFusos,
  type Opcoes,
  type PropsOpcoes,
} from '../base';
import { createElement } from 'preact';
import { lerCidades, opcoesAnalogico } from './opcoes';
import { t } from './textos';

export function OpcoesCidades({
  opcoes,
  mudar,
  slots,
}: {
  opcoes: Opcoes;
  mudar: (o: Opcoes) => unknown;
  slots: number;
}) {
  const ids = lerCidades(opcoes).cidades;
  const lista = tabelaFusos.map((l) => ({ valor: l.id, titulo: nomeDaCidade(l) }));
  return (
    <SecaoPainel titulo={t('menu.opcoes.naBarra')} className="relogios-opcoes">
      {Array.from({ length: slots }, (_, i) => {
        const titulo = slots > 1 ? t('relogios.cidadeN', { n: i + 1 }) : t('relogios.cidade');
        const id = ids[i];
        // An id the table lacks shows, like an empty slot, as São Paulo.
        const valor = cidadeDoFuso(typeof id === 'string' ? id : '').id;
        return (
          <LinhaPainel
            key={i}
            titulo={titulo}
            valor={
              <ListaOpcoesPainel
                valor={valor}
                opcoes={lista}
                rotulo={titulo}
                mudar={(v) => {
                  const novas = [...ids];
                  while (novas.length < i) novas.push('sao-paulo');
                  novas[i] = v;
                  mudar({ ...opcoes, cidades: novas });
                }}
              />
            }
          />
        );
      })}
    </SecaoPainel>
  );
}

export function OpcoesAnalogico({ opcoes, mudar }: PropsOpcoes) {
  return (
    <SecaoPainel titulo={t('menu.opcoes.naBarra')} className="relogios-opcoes">
      <LinhaInterruptor
        titulo={t('relogios.ponteiroSegundos')}
        ligado={opcoesAnalogico.ler(opcoes).segundos}
        mudar={(segundos) => mudar({ ...opcoes, segundos })}
      />
    </SecaoPainel>
  );
}

/** The cities editor of a kind that shows `slots` cities. */
export const opcoesDeCidades = (slots: number) => (p: PropsOpcoes) =>
  createElement(OpcoesCidades, { opcoes: p.opcoes, mudar: p.mudar, slots });
