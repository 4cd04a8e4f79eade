// Date layers computed by the calendar itself: Brazilian holidays (fixed and Easter-based, national,
// state and optional), the Copom meetings and the IPCA release days.
import type { Configuracao } from '../base';
import { DIA_MS } from './logica-zonas';
import { opcoesAgendaDe } from './logica';

export type TipoFeriado = 'nacional' | 'estadual' | 'facultativo';

export interface Feriado {
  dia: number;
  chaveNome: string;
  tipo: TipoFeriado;
}

/** Gregorian Easter (Meeus/Jones/Butcher) as a day number. */
export function pascoa(ano: number): number {
  const a = ano % 19;
  const b = Math.floor(ano / 100);
  const c = ano % 100;
  const d = Math.floor(b / 4);
  const e = b % 4;
  const f = Math.floor((b + 8) / 25);
  const g = Math.floor((b - f + 1) / 3);
  const h = (19 * a + b - d - g + 15) % 30;
  const i = Math.floor(c / 4);
  const k = c % 4;
  const l = (32 + 2 * e + 2 * i - h - k) % 7;
  const m = Math.floor((a + 11 * h + 22 * l) / 451);
  const n = h + l - 7 * m + 114;
  return diaDaData(ano, Math.floor(n / 31), (n % 31) + 1);
}

export const diaDaData = (ano: number, mes: number, dia: number): number => Date.UTC(ano, mes - 1, dia) / DIA_MS;

type Fixo = [dia: number, mes: number, chave: string];

const nacionais: Fixo[] = [
  [1, 1, 'confraternizacaoUniversal'],
  [21, 4, 'tiradentes'],
  [1, 5, 'diaDoTrabalhador'],
  [7, 9, 'independenciaDoBrasil'],
  [12, 10, 'nossaSenhoraAparecida'],
  [2, 11, 'finados'],
  [15, 11, 'proclamacaoDaRepublica'],
  [20, 11, 'conscienciaNegra'],
  [25, 12, 'natal'],
];

const estaduais: Record<string, Fixo[]> = {
  AC: [
    [23, 1, 'diaDoEvangelico'],
    [8, 3, 'diaInternacionalDaMulher'],
    [15, 6, 'aniversarioDoAcre'],
    [5, 9, 'diaDaAmazonia'],
    [17, 11, 'tratadoDePetropolis'],
  ],
  AL: [
    [24, 6, 'saoJoao'],
    [29, 6, 'saoPedro'],
    [16, 9, 'emancipacaoDeAlagoas'],
  ],
  AP: [
    [19, 3, 'saoJose'],
    [13, 9, 'territorioDoAmapa'],
  ],
  AM: [
    [5, 9, 'provinciaDoAmazonas'],
    [8, 12, 'nossaSenhoraDaConceicao'],
  ],
  BA: [[2, 7, 'independenciaDaBahia']],
  CE: [
    [19, 3, 'saoJose'],
    [25, 3, 'abolicaoNoCeara'],
  ],
  DF: [[30, 11, 'diaDoEvangelico']],
  GO: [
    [26, 7, 'fundacaoDaCidadeDeGoias'],
    [24, 10, 'pedraFundamentalDeGoiania'],
  ],
  MA: [[28, 7, 'adesaoDoMaranhao']],
  MS: [[11, 10, 'criacaoDeMatoGrossoDoSul']],
  PA: [[15, 8, 'adesaoDoPara']],
  PB: [[5, 8, 'fundacaoDaParaiba']],
  PR: [[19, 12, 'emancipacaoDoParana']],
  PE: [
    [6, 3, 'revolucaoPernambucana'],
    [24, 6, 'saoJoao'],
  ],
  PI: [[19, 10, 'diaDoPiaui']],
  RJ: [[23, 4, 'saoJorge']],
  RN: [[3, 10, 'martiresDeCunhauEUruacu']],
  RS: [[20, 9, 'revolucaoFarroupilha']],
  RO: [
    [4, 1, 'criacaoDeRondonia'],
    [18, 6, 'diaDoEvangelico'],
  ],
  RR: [[5, 10, 'criacaoDeRoraima']],
  SC: [[11, 8, 'diaDeSantaCatarina']],
  SP: [[9, 7, 'revolucaoConstitucionalista']],
  SE: [[8, 7, 'emancipacaoDeSergipe']],
  TO: [
    [18, 3, 'autonomiaDoTocantins'],
    [8, 9, 'nossaSenhoraDaNatividade'],
    [5, 10, 'criacaoDoTocantins'],
  ],
};

const ordemTipo: Record<TipoFeriado, number> = { nacional: 0, estadual: 1, facultativo: 2 };

export function feriadosDoAno(ano: number, uf: string, facultativos: boolean): Feriado[] {
  const p = pascoa(ano);
  const f = (dia: number, chave: string, tipo: TipoFeriado): Feriado => ({ dia, chaveNome: `feriado.${chave}`, tipo });
  const lista: Feriado[] = [
    ...nacionais.map(([d, m, k]) => f(diaDaData(ano, m, d), k, 'nacional')),
    f(p - 2, 'sextaFeiraSanta', 'nacional'),
    ...(estaduais[uf] ?? []).map(([d, m, k]) => f(diaDaData(ano, m, d), k, 'estadual')),
  ];
  if (uf === 'RJ') lista.push(f(p - 47, 'carnaval', 'estadual'));
  if (uf === 'ES') lista.push(f(p + 8, 'nossaSenhoraDaPenha', 'estadual'));
  if (facultativos)
    lista.push(
      f(p - 48, 'carnavalSegunda', 'facultativo'),
      f(p - 47, 'carnavalTerca', 'facultativo'),
      f(p + 60, 'corpusChristi', 'facultativo'),
    );
  lista.sort((a, b) => a.dia - b.dia || ordemTipo[a.tipo] - ordemTipo[b.tipo]);
  return lista.filter((x, i) => i === 0 || lista[i - 1].dia !== x.dia);
}

/** Holidays apply to a city in Brazil (country code "BR" when absent); the state comes from the holiday settings or the city. */
export function regiaoDosFeriados(
  config: Configuracao | null | undefined,
): { uf: string; facultativos: boolean } | null {
  const cidade = (config?.cidade ?? {}) as { pais?: unknown; uf?: unknown };
  if ((typeof cidade.pais === 'string' ? cidade.pais : 'BR') !== 'BR') return null;
  const ajustes = (config?.opcoesWidgets?.feriados ?? {}) as { uf?: unknown; facultativos?: unknown };
  const uf = typeof ajustes.uf === 'string' && ajustes.uf ? ajustes.uf : typeof cidade.uf === 'string' ? cidade.uf : '';
  return { uf, facultativos: ajustes.facultativos !== false };
}

export function feriadosNoIntervalo(
  config: Configuracao | null | undefined,
  primeiro: number,
  ultimo: number,
): Feriado[] {
  const r = regiaoDosFeriados(config);
  if (!r || opcoesAgendaDe(config).ocultas.includes('feriados')) return [];
  const ano = (d: number) => new Date(d * DIA_MS).getUTCFullYear();
  const saida: Feriado[] = [];
  for (let a = ano(primeiro); a <= ano(ultimo); a++) {
    for (const f of feriadosDoAno(a, r.uf, r.facultativos)) if (f.dia >= primeiro && f.dia <= ultimo) saida.push(f);
  }
  return saida;
}

/** Second day of each Copom meeting. */
export const diasDoCopom: readonly number[] = [
  '2026-01-28',
  '2026-03-18',
  '2026-04-29',
  '2026-06-17',
  '2026-08-05',
  '2026-09-16',
  '2026-11-04',
  '2026-12-09',
  '2027-01-27',
  '2027-03-17',
  '2027-04-28',
  '2027-06-16',
  '2027-08-04',
  '2027-09-22',
  '2027-10-27',
  '2027-12-08',
].map((s) => Date.parse(`${s}T00:00:00Z`) / DIA_MS);

/** IPCA release days built in, by reference month (year × 12 + month − 1): published the next month. */
export function ipcaEmbutido(): Map<number, number> {
  const m = new Map<number, number>();
  const dias2026 = [9, 10, 12, 10, 12, 12, 10, 11, 11, 9, 12, 11];
  dias2026.forEach((d, i) => m.set(2025 * 12 + 11 + i, diaDaData(2026, i + 1, d)));
  m.set(2026 * 12 + 11, diaDaData(2027, 1, 12));
  return m;
}
