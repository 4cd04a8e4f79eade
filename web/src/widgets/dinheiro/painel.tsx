// The dinheiro family's panel views, loaded when a window first shows one.
import { useEffect, useRef, useState } from 'preact/hooks';
import { MiniGrafico, type Leitura, type PropsCompacto } from '../base';
import {
  codigosMoeda,
  converter,
  dataDaSerie,
  formatarNaMoeda,
  formatarReais,
  formatarVariacao,
  variacaoEntre,
  type CodigoMoeda,
  type IdMoeda,
  type LeituraConversor,
  type LeituraMoeda,
} from './logica';
import { t, tPlural } from './textos';
import { nomeDaMoeda } from './vistas';

/** What a panel shows before it has data: the failure's short word or "loading". */
export function SemDados({ leitura }: { leitura: Leitura }) {
  return <p class="dn-sem-dados">{leitura.erro ? t('dinheiro.semDados') : t('comum.carregando')}</p>;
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
