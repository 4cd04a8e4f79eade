// The calendar panel's rules: the month grid's range, the entries and marks of each day, moving
// the selection, and the time typed for an own event.
import { formatoAtual, partesDaHora, type Configuracao } from '../base';
import { corDoIndice, diasDoEvento, eventosDaAgenda, ordenarEntradas, type EntradaAgenda } from './logica';
import { formatarReais } from './logica-camadas';
import { diasDoCopom, feriadosNoIntervalo, ipcaEmbutido } from './logica-datas';
import type { EventoAgenda } from './logica-ics';
import { DIA_MS, fusoDoApp, meiaNoiteDoDia } from './logica-zonas';
import { opcoesAgendaDe } from './logica';
import { t, tPlural, type ChaveTexto } from './textos';

export { corDoIndice };

/** First and last day of the month holding a day, and the 42 days of its grid (from a Sunday). */
export function gradeDoMes(dia: number): { primeiro: number; ultimo: number; celulas: number[] } {
  const d = new Date(dia * DIA_MS);
  const primeiro = Date.UTC(d.getUTCFullYear(), d.getUTCMonth(), 1) / DIA_MS;
  const ultimo = Date.UTC(d.getUTCFullYear(), d.getUTCMonth() + 1, 0) / DIA_MS;
  const inicio = primeiro - new Date(primeiro * DIA_MS).getUTCDay();
  return { primeiro, ultimo, celulas: Array.from({ length: 42 }, (_, i) => inicio + i) };
}

/** The same day of another month, or that month's last day when it is shorter. */
export function moverMes(dia: number, meses: number): number {
  const d = new Date(dia * DIA_MS);
  const alvo = new Date(Date.UTC(d.getUTCFullYear(), d.getUTCMonth() + meses, 1));
  const ultimo = new Date(Date.UTC(alvo.getUTCFullYear(), alvo.getUTCMonth() + 1, 0)).getUTCDate();
  return Date.UTC(alvo.getUTCFullYear(), alvo.getUTCMonth(), Math.min(d.getUTCDate(), ultimo)) / DIA_MS;
}

const diaInteiro = (
  dia: number,
  titulo: string,
  origem: string,
  cor: string,
  extra: Partial<EntradaAgenda> = {},
): EntradaAgenda => ({
  inicio: meiaNoiteDoDia(dia),
  fim: meiaNoiteDoDia(dia + 1),
  diaInteiro: true,
  titulo,
  local: '',
  origem,
  cor,
  ...extra,
});

/** What the fetched layers bring: the IPCA days (the built-in ones when absent) and timed
 *  entries such as the AI resets. */
export interface Camadas {
  diasIpca?: Iterable<number>;
  extras?: readonly EntradaAgenda[];
}

/** Every entry of the grid's range: calendars, own events, holidays and the switched-on layers. */
export function entradasDoMes(
  config: Configuracao | null | undefined,
  lidos: readonly EventoAgenda[],
  primeiro: number,
  ultimo: number,
  camadas: Camadas = {},
): EntradaAgenda[] {
  const o = opcoesAgendaDe(config);
  const saida = eventosDaAgenda(config, lidos, primeiro, ultimo);
  for (const f of feriadosNoIntervalo(config, primeiro, ultimo)) {
    saida.push(
      diaInteiro(f.dia, t(f.chaveNome as ChaveTexto), 'feriados', 'var(--destaque)', {
        feriado: true,
        icone: 'feriado',
        local: f.tipo === 'facultativo' ? t('calendario.facultativo') : '',
      }),
    );
  }
  const camada = (dias: Iterable<number>, titulo: ChaveTexto, origem: string, cor: string, icone: string) => {
    for (const d of dias)
      if (d >= primeiro && d <= ultimo) saida.push(diaInteiro(d, t(titulo), origem, cor, { icone }));
  };
  if (o.datasBrasil.copom) camada(diasDoCopom, 'calendario.reuniaoCopom', 'copom', 'var(--agenda-3)', 'dinheiro');
  if (o.datasBrasil.ipca)
    camada(
      camadas.diasIpca ?? ipcaEmbutido().values(),
      'calendario.divulgacaoIpca',
      'ipca',
      'var(--agenda-5)',
      'tendencia',
    );
  for (const e of camadas.extras ?? []) {
    const [a, b] = diasDoEvento(e);
    if (b >= primeiro && a <= ultimo) saida.push(e);
  }
  return ordenarEntradas(saida);
}

export interface Marca {
  titulos: string[];
  outros: number;
  cores: string[];
  texto: string;
  /** Centavos to be released that day. */
  valor?: number;
}

/** Per day of the range: holiday and layer titles, a count of the other entries, the colours met,
 *  and the money to be released that day when that layer is on. */
export function marcasDosDias(
  entradas: readonly EntradaAgenda[],
  primeiro: number,
  ultimo: number,
  porDia: Readonly<Record<number, number>> | null = null,
): Map<number, Marca> {
  const m = new Map<number, Marca>();
  for (const e of entradas) {
    const [a, b] = diasDoEvento(e);
    for (let d = Math.max(a, primeiro); d <= Math.min(b, ultimo); d++) {
      const x = m.get(d) ?? { titulos: [], outros: 0, cores: [], texto: '' };
      if (e.feriado || e.icone) x.titulos.push(e.titulo);
      else x.outros++;
      if (!x.cores.includes(e.cor)) x.cores.push(e.cor);
      m.set(d, x);
    }
  }
  for (const [k, centavos] of Object.entries(porDia ?? {})) {
    const d = Number(k);
    if (d < primeiro || d > ultimo || !(centavos > 0)) continue;
    const x = m.get(d) ?? { titulos: [], outros: 0, cores: [], texto: '' };
    x.valor = centavos;
    if (!x.cores.includes('var(--agenda-3)')) x.cores.push('var(--agenda-3)');
    m.set(d, x);
  }
  for (const x of m.values()) {
    const partes = [...x.titulos];
    if (x.outros === 1) partes.push(t('calendario.umCompromisso'));
    else if (x.outros > 1) partes.push(tPlural('calendario.compromissos', x.outros, { n: x.outros }));
    if (x.valor) partes.push(t('calendario.valorALiberar', { valor: formatarReais(x.valor) }));
    x.texto = partes.join(' · ');
  }
  return m;
}

/** "930" → "09:30", "9" → "09:00", "7:5" and "2400" → null. */
export function horaDigitada(texto: string): string | null {
  const s = texto.trim();
  const m = /^(\d{1,4})$/.exec(s) ?? /^(\d{1,2}):(\d{2})$/.exec(s);
  if (!m) return null;
  const digitos = s.replace(':', '');
  const h = Number(digitos.length <= 2 ? digitos : digitos.slice(0, -2));
  const min = digitos.length <= 2 ? 0 : Number(digitos.slice(-2));
  if (h > 23 || min > 59) return null;
  return `${String(h).padStart(2, '0')}:${String(min).padStart(2, '0')}`;
}

/** Hours from the app zone to another zone at an instant (positive east of the app zone). */
export function diferencaDeFuso(fuso: string, instante: number, doApp = fusoDoApp()): number {
  const parede = (z: string) => {
    const p = partesDaHora(instante, z);
    return Date.UTC(p.ano, p.mes - 1, p.dia, p.hora, p.minuto);
  };
  return (parede(fuso) - parede(doApp)) / 3_600_000;
}

/** "+5 h", "−3,5 h", "0 h": at most two decimals, a sign except for zero. */
export function textoDaDiferenca(horas: number): string {
  const n = new Intl.NumberFormat(formatoAtual(), { maximumFractionDigits: 2, signDisplay: 'exceptZero' }).format(
    horas,
  );
  return t('relogio.diferenca', { n });
}
