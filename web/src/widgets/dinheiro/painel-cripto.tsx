// The dinheiro family's panel views, loaded when a window first shows one.
import { useState } from 'preact/hooks';
import { useOpcoes, type PropsCompacto } from '../base';
import { formatarVariacao, formatarPrecoCripto } from './logica';
import {
  MAX_MOEDAS,
  alternarMoeda,
  caminhosDoGrafico,
  moedasCripto,
  nomeDaCripto,
  type LeituraCripto,
} from './logica-cripto';
import { opcoesCripto } from './opcoes';
import { t } from './textos';
import { SemDados } from './painel';
import { SeloVariacao } from './vistas';

export function GraficoCripto({ valores, rotulo }: { valores: readonly number[]; rotulo: string }) {
  const c = caminhosDoGrafico(valores);
  if (!c) return <div class="grafico cr-grafico vazio" style={{ height: '72px' }} />;
  return (
    <svg class="grafico cr-grafico" viewBox="0 0 280 72" preserveAspectRatio="none" role="img" aria-label={rotulo}>
      <path class="grafico-area" d={c.area} />
      <path class="grafico-linha" d={c.linha} />
    </svg>
  );
}

/** The coin chips (panel) or switches (options): never below one coin nor above four. */
export function useEscolha() {
  const { o, mudar } = useOpcoes(opcoesCripto);
  const escolher = (sigla: string) => {
    const novas = alternarMoeda(o.moedas, sigla);
    if (novas) void mudar({ moedas: novas });
  };
  const bloqueada = (sigla: string) => {
    const marcada = o.moedas.includes(sigla);
    return marcada ? o.moedas.length <= 1 : o.moedas.length >= MAX_MOEDAS;
  };
  return { moedas: o.moedas, escolher, bloqueada };
}

export function PainelCripto({ leitura }: PropsCompacto) {
  const [vista, setVista] = useState<string | null>(null);
  const escolha = useEscolha();
  const d = leitura.dados as LeituraCripto | null;
  const atual = d?.moedas.find((m) => m.sigla === vista) ?? d?.moedas[0];
  return (
    <div class="cr-painel">
      {!d || !atual ? (
        <SemDados leitura={leitura} />
      ) : (
        <div class="painel-cartao cr-atual">
          <div class="cr-titulo">
            <strong>{atual.sigla}</strong> <span>{nomeDaCripto(atual.sigla)}</span>
          </div>
          <div class="cr-preco">
            <span>{formatarPrecoCripto(atual.preco)}</span>
            <SeloVariacao v={atual.variacao} />
          </div>
          <GraficoCripto
            valores={atual.historico}
            rotulo={t('cripto.grafico', {
              moeda: atual.sigla,
              min: formatarPrecoCripto(atual.historico.length ? Math.min(...atual.historico) : NaN),
              max: formatarPrecoCripto(atual.historico.length ? Math.max(...atual.historico) : NaN),
            })}
          />
          <div class="cr-faixa">
            <span>{t('cripto.minima', { v: formatarPrecoCripto(atual.minima) })}</span>
            <span>{t('cripto.maxima', { v: formatarPrecoCripto(atual.maxima) })}</span>
          </div>
          {d.moedas.length > 1 && (
            <div class="cr-abas" role="group" aria-label={t('cripto.verGrafico')}>
              {d.moedas.map((m) => (
                <button
                  key={m.sigla}
                  type="button"
                  aria-pressed={m.sigla === atual.sigla}
                  class={m.sigla === atual.sigla ? 'atual' : undefined}
                  onClick={() => setVista(m.sigla)}
                >
                  <strong>{m.sigla}</strong> <small>{t('dinheiro.em24h', { v: formatarVariacao(m.variacao) })}</small>
                </button>
              ))}
            </div>
          )}
        </div>
      )}
      <div class="painel-cartao cr-escolha">
        <h3>
          {t('cripto.escolher')} <small>{t('cripto.ate', { n: MAX_MOEDAS })}</small>
        </h3>
        <div class="cr-chips">
          {moedasCripto.map((m) => (
            <label key={m.sigla} class="cr-chip" title={m.nome}>
              <input
                type="checkbox"
                checked={escolha.moedas.includes(m.sigla)}
                disabled={escolha.bloqueada(m.sigla)}
                onChange={() => escolha.escolher(m.sigla)}
              />
              {m.sigla}
            </label>
          ))}
        </div>
      </div>
      <small class="cr-fonte">{t('dinheiro.fonteCripto')}</small>
    </div>
  );
}
