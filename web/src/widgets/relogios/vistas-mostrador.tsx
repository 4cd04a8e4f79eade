// Analogue dial and seven-segment digit, drawn in SVG.
import { doisDigitos, partesDaHora } from '../base';
import {
  angulosPonteiros,
  comprimentosPonteiros,
  marcasMostrador,
  retangulosSegmentos,
  segmentosAcesos,
} from './logica';

export function Mostrador({
  instante,
  fuso,
  tamanho,
  segundos,
}: {
  instante: Date | number;
  fuso?: string;
  tamanho: number;
  segundos?: boolean;
}) {
  const p = partesDaHora(instante, fuso);
  const a = angulosPonteiros(p);
  const ponteiro = (classe: string, comprimento: number, angulo: number) => (
    <line
      class={classe}
      x1="50"
      y1="50"
      x2="50"
      y2={50 - comprimento}
      transform={`rotate(${angulo.toFixed(3)} 50 50)`}
    />
  );
  return (
    <svg
      class="mostrador"
      width={tamanho}
      height={tamanho}
      viewBox="0 0 100 100"
      role="img"
      aria-label={`${doisDigitos(p.hora)}:${doisDigitos(p.minuto)}`}
    >
      <circle class="mostrador-fundo" cx="50" cy="50" r="47" />
      {marcasMostrador(tamanho).map((m) => (
        <line
          key={m.k}
          class={m.forte ? 'mostrador-marca forte' : 'mostrador-marca'}
          x1="50"
          y1="10"
          x2="50"
          y2={m.y2}
          transform={`rotate(${m.angulo} 50 50)`}
        />
      ))}
      {ponteiro('ponteiro-hora', comprimentosPonteiros.hora, a.hora)}
      {ponteiro('ponteiro-minuto', comprimentosPonteiros.minuto, a.minuto)}
      {segundos && ponteiro('ponteiro-segundo', comprimentosPonteiros.segundo, a.segundo)}
      <circle class="mostrador-centro" cx="50" cy="50" r="5" />
    </svg>
  );
}

const letras = ['a', 'b', 'c', 'd', 'e', 'f', 'g'] as const;

export function DigitoSegmentos({ digito, x }: { digito: number; x: number }) {
  const acesos = segmentosAcesos(digito);
  return (
    <g transform={`translate(${x} 0)`}>
      {letras.map((l, i) => {
        const [rx, ry, w, h] = retangulosSegmentos[l];
        return <rect key={l} class={acesos[i] ? 'seg aceso' : 'seg'} x={rx} y={ry} width={w} height={h} rx="1" />;
      })}
    </g>
  );
}
