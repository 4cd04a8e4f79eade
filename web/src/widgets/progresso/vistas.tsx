// The progress tiles: a grid of dots and the share of the period that has passed.
import { Ladrilho, formatoAtual, pulsoDoRelogio } from '../base';
import { classeDoPonto, colunasDaGrade, pctMostrado, progressoDoPeriodo, type Periodo } from './logica';
import { t } from './textos';

export function GradePontos({ total, cheios, linhas }: { total: number; cheios: number; linhas: number }) {
  return (
    <span
      class="pontos"
      aria-hidden="true"
      style={{ gridTemplateColumns: `repeat(${colunasDaGrade(total, linhas)}, 5px)` }}
    >
      {Array.from({ length: total }, (_, k) => {
        const c = classeDoPonto(k, cheios);
        return <i key={k} class={c || undefined} />;
      })}
    </span>
  );
}

/** The tile of one period, redrawn every `tick` ms. */
export function criarCompactoProgresso(periodo: Periodo, tick: number) {
  return function CompactoProgresso() {
    const agora = pulsoDoRelogio(tick);
    const p = progressoDoPeriodo(periodo, agora);
    const numero = new Intl.NumberFormat(formatoAtual(), { maximumFractionDigits: 0 }).format(pctMostrado(p.pct));
    return (
      <Ladrilho className="rl-progresso" title={t(`relogios.progresso.${periodo}`, { pct: numero })}>
        <GradePontos total={p.total} cheios={p.cheios} linhas={p.linhas} />
        <span class="progresso-texto">
          <small>{p.rotulo}</small>
          <b>{numero}%</b>
        </span>
      </Ladrilho>
    );
  };
}
