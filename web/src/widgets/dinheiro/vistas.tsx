// The central bank's figures: the three currencies (tile and panel), Selic and IPCA (tile only)
// and the currency converter (tile and panel).
import { useEffect, useRef, useState } from 'preact/hooks';
import { Icone, Ladrilho, MiniGrafico, nomeDoWidget, type Leitura, type PropsCompacto } from '../base';
import {
  codigosMoeda,
  converter,
  dataDaSerie,
  formatarNaMoeda,
  formatarNumero,
  formatarReais,
  formatarVariacao,
  moedas,
  mostraVariacao,
  textoDeCambio,
  variacaoEntre,
  type CodigoMoeda,
  type IdMoeda,
  type IdTaxa,
  type LeituraConversor,
  type LeituraMoeda,
  type LeituraTaxa,
} from './logica';
import { t, tPlural } from './textos';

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

/** What a panel shows before it has data: the failure's short word or "loading". */
export function SemDados({ leitura }: { leitura: Leitura }) {
  return <p class="dn-sem-dados">{leitura.erro ? t('dinheiro.semDados') : t('comum.carregando')}</p>;
}

const nomeDaMoeda = (id: IdMoeda) => nomeDoWidget({ id, nome: id });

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

export function painelMoeda(id: IdMoeda) {
  return function PainelMoeda({ leitura }: PropsCompacto) {
    const d = leitura.dados as LeituraMoeda | null;
    if (!d) return <SemDados leitura={leitura} />;
    const n = d.historico.length;
    const v = variacaoEntre(d.historico[0], d.valor);
    return (
      <div class="painel-cartao dn-painel">
        <strong class="dn-valor">{formatarReais(d.valor, 4)}</strong>
        <span class="dn-linha">{t('dinheiro.ptaxDe', { moeda: nomeDaMoeda(id), data: dataDaSerie(d.data) })}</span>
        <MiniGrafico valores={d.historico} maximo={0} largura={260} altura={56} />
        {v !== null && <span class="dn-linha">{tPlural('dinheiro.ultimosDias', n, { v: formatarVariacao(v) })}</span>}
        <small class="dn-fonte">{t('indicadores.fonte')}</small>
      </div>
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

export function PainelConversor({ leitura }: PropsCompacto) {
  const [texto, setTexto] = useState('100');
  const [moeda, setMoeda] = useState<CodigoMoeda>('USD');
  const campo = useRef<HTMLInputElement>(null);
  const d = leitura.dados as LeituraConversor | null;
  const temDados = d !== null;
  // The panel opens to type an amount.
  useEffect(() => {
    if (temDados) campo.current?.focus();
  }, [temDados]);
  if (!d) return <SemDados leitura={leitura} />;
  return (
    <div class="dn-conversor-painel">
      <div class="dn-campos">
        <label>
          <span>{t('dinheiro.valor')}</span>
          <input
            ref={campo}
            class="dn-valor-campo"
            inputMode="decimal"
            value={texto}
            onInput={(e) => setTexto(e.currentTarget.value)}
          />
        </label>
        <label>
          <span>{t('dinheiro.moeda')}</span>
          <select value={moeda} onChange={(e) => setMoeda(e.currentTarget.value as CodigoMoeda)}>
            {codigosMoeda.map((c) => (
              <option key={c} value={c}>
                {c}
              </option>
            ))}
          </select>
        </label>
      </div>
      <ul class="dn-conversoes">
        {converter(d, texto, moeda).map((c) => (
          <li key={c.moeda}>
            <span>{c.moeda}</span>
            <strong>{formatarNaMoeda(c.valor, c.moeda)}</strong>
          </li>
        ))}
      </ul>
      <small class="dn-fonte">{t('dinheiro.ptaxRodape', { data: dataDaSerie(d.data) })}</small>
    </div>
  );
}
