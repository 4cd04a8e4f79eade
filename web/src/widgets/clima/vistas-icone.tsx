// The weather drawings: a sun, a moon, clouds, rain, snow, mist and a bolt on a 32-unit square,
// coloured by the stylesheet (each part has its class) so they follow the theme.
import { useId } from 'preact/hooks';
import type { NomeIconeTempo } from './logica-simbolos';

const NUVEM = 'M9.5 25h14a5.5 5.5 0 0 0 .9-10.93A7.5 7.5 0 0 0 10.1 13.6 5.75 5.75 0 0 0 9.5 25z';
const RAIO = 'M17.5 18.5h-4.5l-2.5 6.5h3.6l-1.6 6 7-8.2h-3.8z';

const r2 = (x: number) => Math.round(x * 100) / 100;

function Nuvem({
  x = 0,
  y = 0,
  escala = 1,
  fundo = false,
}: {
  x?: number;
  y?: number;
  escala?: number;
  fundo?: boolean;
}) {
  const transform =
    x || y || escala !== 1 ? `translate(${x} ${y})${escala !== 1 ? ` scale(${escala})` : ''}` : undefined;
  return <path class={fundo ? 'tempo-nuvem-fundo' : 'tempo-nuvem'} d={NUVEM} transform={transform} />;
}

function Sol({ cx, cy, r, raios = true }: { cx: number; cy: number; r: number; raios?: boolean }) {
  return (
    <g class="tempo-sol">
      <circle cx={cx} cy={cy} r={r} />
      {raios &&
        Array.from({ length: 8 }, (_, i) => {
          const a = (i * Math.PI) / 4;
          const [c, s] = [Math.cos(a), Math.sin(a)];
          return (
            <line
              key={i}
              x1={r2(cx + c * r * 1.55)}
              y1={r2(cy + s * r * 1.55)}
              x2={r2(cx + c * r * 2.05)}
              y2={r2(cy + s * r * 2.05)}
            />
          );
        })}
    </g>
  );
}

function Lua({ cx, cy, r }: { cx: number; cy: number; r: number }) {
  const id = `lua${useId()}`;
  return (
    <>
      <mask id={id}>
        <rect x="0" y="0" width="32" height="32" fill="white" />
        <circle cx={r2(cx + 0.62 * r)} cy={r2(cy - 0.55 * r)} r={r2(0.82 * r)} fill="black" />
      </mask>
      <circle class="tempo-lua" cx={cx} cy={cy} r={r} mask={`url(#${id})`} />
    </>
  );
}

function Chuva({ gotas }: { gotas: 2 | 3 }) {
  const xs = gotas === 3 ? [10, 16, 22] : [12.5, 19.5];
  return (
    <g class="tempo-chuva">
      {xs.map((x) => (
        <line key={x} x1={x} y1="23.5" x2={x - 1.5} y2="28.5" />
      ))}
    </g>
  );
}

const NuvemAlta = () => <Nuvem y={-3.5} />;

function partes(nome: NomeIconeTempo) {
  switch (nome) {
    case 'sol':
      return <Sol cx={16} cy={16} r={6} />;
    case 'lua':
      return <Lua cx={15} cy={17} r={9.5} />;
    case 'poucasNuvensDia':
      return (
        <>
          <Sol cx={11.5} cy={11} r={4.6} />
          <Nuvem x={5.4} y={5.4} escala={0.82} />
        </>
      );
    case 'poucasNuvensNoite':
      return (
        <>
          <Lua cx={11} cy={11} r={6.5} />
          <Nuvem x={5.4} y={5.4} escala={0.82} />
        </>
      );
    case 'nublado':
      return (
        <>
          <Nuvem x={9} y={-1} escala={0.72} fundo />
          <Nuvem x={-1} y={3} escala={0.95} />
        </>
      );
    case 'neblina':
      return (
        <>
          <NuvemAlta />
          <g class="tempo-neblina">
            <line x1="6" y1="25" x2="22" y2="25" />
            <line x1="10" y1="29" x2="26" y2="29" />
          </g>
        </>
      );
    case 'chuva':
      return (
        <>
          <NuvemAlta />
          <Chuva gotas={3} />
        </>
      );
    case 'pancadas':
      return (
        <>
          <Sol cx={22} cy={8.5} r={4} raios={false} />
          <NuvemAlta />
          <Chuva gotas={2} />
        </>
      );
    case 'pancadasNoite':
      return (
        <>
          <Lua cx={22} cy={8.5} r={5.5} />
          <NuvemAlta />
          <Chuva gotas={2} />
        </>
      );
    case 'trovoada':
      return (
        <>
          <NuvemAlta />
          <path class="tempo-raio" d={RAIO} />
        </>
      );
    case 'neve':
      return (
        <>
          <NuvemAlta />
          <g class="tempo-neve">
            <circle cx="10.5" cy="25.5" r="1.7" />
            <circle cx="16" cy="28.5" r="1.7" />
            <circle cx="21.5" cy="25.5" r="1.7" />
          </g>
        </>
      );
  }
}

export function IconeTempo({
  nome,
  tamanho = 20,
  titulo,
}: {
  nome: NomeIconeTempo;
  tamanho?: number;
  titulo?: string;
}) {
  return (
    <svg
      class="icone icone-tempo"
      data-tempo={nome}
      width={tamanho}
      height={tamanho}
      viewBox="0 0 32 32"
      aria-hidden={titulo ? undefined : 'true'}
      role={titulo ? 'img' : undefined}
      aria-label={titulo}
      focusable="false"
    >
      {titulo && <title>{titulo}</title>}
      {partes(nome)}
    </svg>
  );
}
