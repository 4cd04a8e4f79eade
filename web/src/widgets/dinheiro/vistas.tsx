// The central bank's figures: the three currencies (tile and panel), Selic and IPCA (tile only)
// and the currency converter (tile and panel).
import { Icone, Ladrilho, nomeDoWidget, type PropsCompacto } from '../base';
import {
  dataDaSerie,
  formatarNumero,
  formatarReais,
  formatarVariacao,
  moedas,
  mostraVariacao,
  textoDeCambio,
  variacaoEntre,
  type IdMoeda,
  type IdTaxa,
  type LeituraConversor,
  type LeituraMoeda,
  type LeituraTaxa,
} from './logica';
import { t } from './textos';

/** The change badge of currencies and crypto: nothing below 0.05% either way. */
export function SeloVariacao({ v }: { v: number | null | undefined }) {
  if (!mostraVariacao(v)) return null;
  const sobe = v > 0;
  return (
    <span class={sobe ? 'variacao sobe' : 'variacao desce'}>
      <Icone nome={sobe ? 'subiu' : 'caiu'} tamanho={12} />
      {`${formatarVariacao(v)}%`}
    </span>
  );
}

export const nomeDaMoeda = (id: IdMoeda) => nomeDoWidget({ id, nome: id });

export function compactoMoeda(id: IdMoeda) {
  const { simbolo, icone } = moedas[id];
  return function CompactoMoeda({ leitura }: PropsCompacto) {
    const d = leitura.dados as LeituraMoeda | null;
    const h = d?.historico ?? [];
    const variacao = d && h.length >= 2 ? variacaoEntre(h[h.length - 2], d.valor) : null;
    return (
      <Ladrilho
        className="dn-moeda"
        icone={<Icone nome={icone} />}
        rotulo={`${simbolo} · ${d ? dataDaSerie(d.data) : '—'}`}
        rotuloSoGrande
        title={d ? t('dinheiro.ptaxDe', { moeda: nomeDaMoeda(id), data: dataDaSerie(d.data) }) : undefined}
        valor={
          <>
            {d ? formatarReais(d.valor) : '—'}
            <SeloVariacao v={variacao} />
          </>
        }
      />
    );
  };
}

export const rotuloDaTaxa = (id: IdTaxa): string => (id === 'selic' ? t('dinheiro.selic') : t('dinheiro.ipca'));

export function compactoTaxa(id: IdTaxa) {
  return function CompactoTaxa({ leitura }: PropsCompacto) {
    const d = leitura.dados as LeituraTaxa | null;
    const rotulo = rotuloDaTaxa(id);
    return (
      <Ladrilho
        className="dn-taxa"
        icone={<Icone nome="tendencia" />}
        rotulo={rotulo}
        title={d ? `${rotulo} · ${dataDaSerie(d.data)}` : undefined}
        valor={d ? `${formatarNumero(d.valor)}%` : '—'}
      />
    );
  };
}

export function CompactoConversor({ leitura }: PropsCompacto) {
  const d = leitura.dados as LeituraConversor | null;
  return (
    <Ladrilho
      className="dn-conversor"
      icone={<Icone nome="cambio" />}
      rotulo={t('dinheiro.cambio')}
      rotuloSoGrande
      valor={d && Number.isFinite(d.dolar) ? textoDeCambio('US$', d.dolar) : '—'}
    />
  );
}
