// Day, month and year progress tiles.
import '../comum.css';
import './estilos.css';
import { Ladrilho, formatoAtual, fusoDaPagina, partesDaHora, pulsoDoRelogio, type VisoesWidget } from '../base';
import { t } from '../textos';
import { classeDoPonto, colunasDaGrade, pctMostrado, periodos, progressoDasPartes, rotuloDoPeriodo, type Periodo, type Progresso } from './logica';

export function progressoDoPeriodo(periodo: Periodo, instante: Date | number): Progresso & { rotulo: string } {
  const fuso = fusoDaPagina();
  return {
    ...progressoDasPartes(periodo, partesDaHora(instante, fuso)),
    rotulo: rotuloDoPeriodo(periodo, +instante, formatoAtual(), fuso),
  };
}

export function GradePontos({ total, cheios, linhas }: { total: number; cheios: number; linhas: number }) {
  return (
    <span class="pontos" aria-hidden="true" style={{ gridTemplateColumns: `repeat(${colunasDaGrade(total, linhas)}, 5px)` }}>
      {Array.from({ length: total }, (_, k) => {
        const c = classeDoPonto(k, cheios);
        return <i key={k} class={c || undefined} />;
      })}
    </span>
  );
}

export function criarWidgetProgresso(id: string, periodo: Periodo, tick: number): VisoesWidget {
  function CompactoProgresso() {
    const agora = pulsoDoRelogio(tick);
    const p = progressoDoPeriodo(periodo, agora);
    const n = pctMostrado(p.pct);
    const numero = new Intl.NumberFormat(formatoAtual(), { maximumFractionDigits: 0 }).format(n);
    return (
      <Ladrilho className="rl-progresso" title={t(`relogios.progresso.${periodo}`, { pct: numero })}>
        <GradePontos total={p.total} cheios={p.cheios} linhas={p.linhas} />
        <span class="progresso-texto">
          <small>{p.rotulo}</small>
          <b>{numero}%</b>
        </span>
      </Ladrilho>
    );
  }
  // The "open calendar" item opens the clock's calendar panel, which comes with the online services.
  return { id, opcoesPadrao: {}, Compacto: CompactoProgresso };
}

export const visoes: VisoesWidget[] = periodos.map((p) => criarWidgetProgresso(p.id, p.periodo, p.tick));
