// Dial, seven-segment and time-difference maths of the clock widgets.
import {
  cidadeDoFuso,
  diferencaMinutos,
  doisDigitos,
  formatarHora,
  fusoDaPagina,
  nomeDaCidade,
  partesDaHora,
  type LinhaFuso,
  type PartesDaHora,
} from '../base';
import { t } from './textos';

export { localeUsaDozeHoras } from '../base';

/** Hand angles in degrees, clockwise from twelve. */
export function angulosPonteiros(p: Pick<PartesDaHora, 'hora' | 'minuto' | 'segundo'>): {
  hora: number;
  minuto: number;
  segundo: number;
} {
  return {
    hora: (((p.hora % 12) + p.minuto / 60) / 12) * 360,
    minuto: ((p.minuto + p.segundo / 60) / 60) * 360,
    segundo: (p.segundo / 60) * 360,
  };
}

export interface MarcaMostrador {
  k: number;
  forte: boolean;
  /** End of the mark; it starts at (50, 10). */
  y2: number;
  angulo: number;
}

/** Small dials keep only the four quarter marks. */
export function marcasMostrador(tamanho: number): MarcaMostrador[] {
  const ks = tamanho < 32 ? [0, 3, 6, 9] : Array.from({ length: 12 }, (_, k) => k);
  return ks.map((k) => ({ k, forte: k % 3 === 0, y2: k % 3 === 0 ? 19 : 15, angulo: k * 30 }));
}

export const comprimentosPonteiros = { hora: 22, minuto: 33, segundo: 38 } as const;

// ---- seven segments

export const retangulosSegmentos: Record<'a' | 'b' | 'c' | 'd' | 'e' | 'f' | 'g', [number, number, number, number]> = {
  a: [2, 0, 8, 2],
  b: [10, 2, 2, 7],
  c: [10, 11, 2, 7],
  d: [2, 18, 8, 2],
  e: [0, 11, 2, 7],
  f: [0, 2, 2, 7],
  g: [2, 9, 8, 2],
};

const tabelaSegmentos = [
  '1111110',
  '0110000',
  '1101101',
  '1111001',
  '0110011',
  '1011011',
  '1011111',
  '1110000',
  '1111111',
  '1111011',
];

/** Lit segments a..g of a digit. */
export function segmentosAcesos(digito: number): boolean[] {
  const linha = tabelaSegmentos[digito] ?? '0000000';
  return Array.from(linha, (c) => c === '1');
}

export const xDigitosSegmentos = [0, 15, 39, 54] as const;

export function digitosDoVisor(
  hora: number,
  minuto: number,
  dozeHoras: boolean,
): { digitos: number[]; ampm: 'AM' | 'PM' | null } {
  const h = dozeHoras ? hora % 12 || 12 : hora;
  return {
    digitos: [Math.floor(h / 10), h % 10, Math.floor(minuto / 10), minuto % 10],
    ampm: dozeHoras ? (hora < 12 ? 'AM' : 'PM') : null,
  };
}

// ---- difference labels

export type DiaRelativo = 'hoje' | 'amanha' | 'ontem';

export function compararDias(
  cidade: Pick<PartesDaHora, 'ano' | 'mes' | 'dia'>,
  pagina: Pick<PartesDaHora, 'ano' | 'mes' | 'dia'>,
): DiaRelativo {
  const a = cidade.ano * 10_000 + cidade.mes * 100 + cidade.dia;
  const b = pagina.ano * 10_000 + pagina.mes * 100 + pagina.dia;
  return a > b ? 'amanha' : a < b ? 'ontem' : 'hoje';
}

/** "+12h", "−3h", "+8:30h"; empty for no difference. */
export function textoDeslocamento(minutos: number): string {
  if (minutos === 0) return '';
  const sinal = minutos > 0 ? '+' : '\u2212';
  const abs = Math.abs(minutos);
  const h = Math.floor(abs / 60);
  const m = abs % 60;
  return `${sinal}${h}${m ? ':' + doisDigitos(m) : ''}h`;
}

export function juntarRotuloDiferenca(palavraDia: string, minutos: number): string {
  const d = textoDeslocamento(minutos);
  return d ? `${palavraDia}, ${d}` : palavraDia;
}

/** The city is daytime from 06:00 to 17:59. */
export function ehDia(hora: number): boolean {
  return hora >= 6 && hora <= 17;
}

// ---- the city clocks

/** Unknown ids and empty slots read as São Paulo. */
export function cidadesDasOpcoes(o: { cidades: unknown[] }): LinhaFuso[] {
  return o.cidades.map((id) => cidadeDoFuso(typeof id === 'string' ? id : ''));
}

/** The one city of hora-mundo: New York while the list or its first slot is empty. */
export function cidadeDaHoraMundo(o: { cidades: unknown[] }): LinhaFuso {
  const primeira = o.cidades[0];
  return typeof primeira === 'string' && primeira !== '' ? cidadeDoFuso(primeira) : cidadeDoFuso('nova-york');
}

export function rotuloDiferenca(instante: Date | number, fuso: string): string {
  const pagina = fusoDaPagina();
  const n = diferencaMinutos(instante, fuso, pagina);
  const dia = compararDias(partesDaHora(instante, fuso), partesDaHora(instante, pagina));
  return juntarRotuloDiferenca(t(`relogios.${dia}`), n);
}

export function linhaDaCidade(l: LinhaFuso, instante: Date | number): string {
  return `${nomeDaCidade(l)}: ${formatarHora(instante, l.fuso)}`;
}
