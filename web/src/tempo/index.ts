// Reading the clock, taking an instant apart in a zone, and the hour and date formats.
import { useEffect, useRef, useState } from 'preact/hooks';
import { formatoAtual, fusoDaPagina, idiomaAtual, preferenciasDeHora } from '../idioma';

export type Instante = Date | number;

export interface PartesDaHora {
  ano: number;
  mes: number;
  dia: number;
  hora: number;
  minuto: number;
  segundo: number;
  semana: number;
}

export interface LinhaFuso {
  id: string;
  pt: string;
  en: string;
  sigla: string;
  fuso: string;
}

const linha = (id: string, pt: string, en: string, sigla: string, fuso: string): LinhaFuso => ({
  id,
  pt,
  en,
  sigla,
  fuso,
});

export const tabelaFusos: readonly LinhaFuso[] = [
  linha('sao-paulo', 'São Paulo', 'São Paulo', 'SAO', 'America/Sao_Paulo'),
  linha('manaus', 'Manaus', 'Manaus', 'MAO', 'America/Manaus'),
  linha('fernando-de-noronha', 'Fernando de Noronha', 'Fernando de Noronha', 'FEN', 'America/Noronha'),
  linha('rio-branco', 'Rio Branco', 'Rio Branco', 'RBR', 'America/Rio_Branco'),
  linha('buenos-aires', 'Buenos Aires', 'Buenos Aires', 'BUE', 'America/Argentina/Buenos_Aires'),
  linha('santiago', 'Santiago', 'Santiago', 'SCL', 'America/Santiago'),
  linha('lima', 'Lima', 'Lima', 'LIM', 'America/Lima'),
  linha('bogota', 'Bogotá', 'Bogotá', 'BOG', 'America/Bogota'),
  linha('cidade-do-mexico', 'Cidade do México', 'Mexico City', 'MEX', 'America/Mexico_City'),
  linha('nova-york', 'Nova York', 'New York', 'NYC', 'America/New_York'),
  linha('miami', 'Miami', 'Miami', 'MIA', 'America/New_York'),
  linha('chicago', 'Chicago', 'Chicago', 'CHI', 'America/Chicago'),
  linha('denver', 'Denver', 'Denver', 'DEN', 'America/Denver'),
  linha('los-angeles', 'Los Angeles', 'Los Angeles', 'LAX', 'America/Los_Angeles'),
  linha('toronto', 'Toronto', 'Toronto', 'YTO', 'America/Toronto'),
  linha('lisboa', 'Lisboa', 'Lisbon', 'LIS', 'Europe/Lisbon'),
  linha('londres', 'Londres', 'London', 'LON', 'Europe/London'),
  linha('madri', 'Madri', 'Madrid', 'MAD', 'Europe/Madrid'),
  linha('paris', 'Paris', 'Paris', 'PAR', 'Europe/Paris'),
  linha('berlim', 'Berlim', 'Berlin', 'BER', 'Europe/Berlin'),
  linha('roma', 'Roma', 'Rome', 'ROM', 'Europe/Rome'),
  linha('amsterda', 'Amsterdã', 'Amsterdam', 'AMS', 'Europe/Amsterdam'),
  linha('zurique', 'Zurique', 'Zurich', 'ZRH', 'Europe/Zurich'),
  linha('atenas', 'Atenas', 'Athens', 'ATH', 'Europe/Athens'),
  linha('istambul', 'Istambul', 'Istanbul', 'IST', 'Europe/Istanbul'),
  linha('moscou', 'Moscou', 'Moscow', 'MOW', 'Europe/Moscow'),
  linha('luanda', 'Luanda', 'Luanda', 'LAD', 'Africa/Luanda'),
  linha('maputo', 'Maputo', 'Maputo', 'MPM', 'Africa/Maputo'),
  linha('joanesburgo', 'Joanesburgo', 'Johannesburg', 'JNB', 'Africa/Johannesburg'),
  linha('cairo', 'Cairo', 'Cairo', 'CAI', 'Africa/Cairo'),
  linha('dubai', 'Dubai', 'Dubai', 'DXB', 'Asia/Dubai'),
  linha('mumbai', 'Mumbai', 'Mumbai', 'BOM', 'Asia/Kolkata'),
  linha('singapura', 'Singapura', 'Singapore', 'SIN', 'Asia/Singapore'),
  linha('hong-kong', 'Hong Kong', 'Hong Kong', 'HKG', 'Asia/Hong_Kong'),
  linha('xangai', 'Xangai', 'Shanghai', 'SHA', 'Asia/Shanghai'),
  linha('seul', 'Seul', 'Seoul', 'SEL', 'Asia/Seoul'),
  linha('toquio', 'Tóquio', 'Tokyo', 'TYO', 'Asia/Tokyo'),
  linha('sydney', 'Sydney', 'Sydney', 'SYD', 'Australia/Sydney'),
  linha('auckland', 'Auckland', 'Auckland', 'AKL', 'Pacific/Auckland'),
];

export function cidadeDoFuso(id: string | null | undefined): LinhaFuso {
  return tabelaFusos.find((l) => l.id === id) ?? tabelaFusos[0];
}

export function nomeDaCidade(l: LinhaFuso): string {
  return idiomaAtual() === 'en' ? l.en : l.pt;
}

/* eslint-disable react-hooks/rules-of-hooks -- pulsoDoRelogio and pulsoDoContador: hooks under the
   names the rest of the design uses for them; their callers follow the rules of hooks. */

/**
 * The current date, re-rendering the view at every tick. Ticks fall on whole periods (a minute
 * clock at each minute's start), so a view ticks only as often as what it shows changes.
 */
export function pulsoDoRelogio(periodo = 1000): Date {
  const [agora, setAgora] = useState(() => new Date());
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const agendar = () => {
      const espera = periodo - (Date.now() % periodo);
      timer = setTimeout(() => {
        setAgora(new Date());
        agendar();
      }, espera);
    };
    agendar();
    return () => clearTimeout(timer);
  }, [periodo]);
  return agora;
}

/** Current time in ms for a running count; refreshed every `periodo` while `ativo`. */
export function pulsoDoContador(ativo: boolean, periodo = 1000): number {
  const guardado = useRef(Date.now());
  const antes = useRef(false);
  const [, setVersao] = useState(0);
  // A start or a resume counts from now in the very render that sees it.
  if (ativo && !antes.current) guardado.current = Date.now();
  antes.current = ativo;
  useEffect(() => {
    if (!ativo) return;
    const id = setInterval(() => {
      guardado.current = Date.now();
      setVersao((v) => v + 1);
    }, periodo);
    return () => clearInterval(id);
  }, [ativo, periodo]);
  return ativo ? guardado.current : Date.now();
}
/* eslint-enable react-hooks/rules-of-hooks */

// Reading the system's zone builds a formatter, and a calendar asks for it for every day it
// draws. The name is kept while the zone's offsets now and half a year from now stay the same
// (a change of zone moves one of them) and for a minute at most.
let zonaDoSistema = { nome: '', chave: '', lidaEm: 0 };
const meioAnoMs = 182 * 86_400_000;

/** The system's time zone (IANA name). */
export function fusoDoSistema(): string {
  const agora = Date.now();
  const chave = `${new Date(agora).getTimezoneOffset()} ${new Date(agora + meioAnoMs).getTimezoneOffset()}`;
  const z = zonaDoSistema;
  if (!z.nome || z.chave !== chave || Math.abs(agora - z.lidaEm) >= 60_000) {
    zonaDoSistema = { nome: new Intl.DateTimeFormat().resolvedOptions().timeZone, chave, lidaEm: agora };
  }
  return zonaDoSistema.nome;
}

const formatadoresPartes = new Map<string, Intl.DateTimeFormat>();
const diasDaSemana = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];

export function partesDaHora(instante: Instante, fuso?: string | null): PartesDaHora {
  // The system's zone by its name, so that its formatter is kept too (fusoDoSistema).
  const nome = fuso || fusoDoSistema();
  let f = formatadoresPartes.get(nome);
  if (!f) {
    f = new Intl.DateTimeFormat('en-US', {
      timeZone: nome,
      hourCycle: 'h23',
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: 'numeric',
      minute: 'numeric',
      second: 'numeric',
      weekday: 'short',
    });
    formatadoresPartes.set(nome, f);
  }
  const partes = f.formatToParts(instante);
  const ler = (tipo: Intl.DateTimeFormatPartTypes) => {
    const p = partes.find((x) => x.type === tipo);
    const n = p ? parseInt(p.value, 10) : 0;
    return Number.isFinite(n) ? n : 0;
  };
  const semana = diasDaSemana.indexOf(partes.find((x) => x.type === 'weekday')?.value ?? '');
  return {
    ano: ler('year'),
    mes: ler('month'),
    dia: ler('day'),
    hora: ler('hour') % 24,
    minuto: ler('minute'),
    segundo: ler('second'),
    semana: semana < 0 ? 0 : semana,
  };
}

/** Minutes that zone A's wall clock is ahead of zone B's. */
export function diferencaMinutos(instante: Instante, fusoA?: string | null, fusoB?: string | null): number {
  const utc = (p: PartesDaHora) => Date.UTC(p.ano, p.mes - 1, p.dia, p.hora, p.minuto);
  return Math.round((utc(partesDaHora(instante, fusoA)) - utc(partesDaHora(instante, fusoB))) / 60000);
}

// Formatters are costly to build and a clock asks for the same ones every tick, so they are
// kept by locale and options. Only those of a named zone: the system's zone can change while
// the page runs, and a formatter keeps the zone it was built in.
const formatadoresGuardados = new Map<string, Intl.DateTimeFormat>();
const formatadoresAoMaximo = 256;

export function formatadorDeData(locale: string, opcoes: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  if (typeof opcoes.timeZone !== 'string') return new Intl.DateTimeFormat(locale, opcoes);
  const chave = `${locale}|${JSON.stringify(Object.entries(opcoes).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)))}`;
  let f = formatadoresGuardados.get(chave);
  if (!f) {
    f = new Intl.DateTimeFormat(locale, opcoes);
    if (formatadoresGuardados.size >= formatadoresAoMaximo) formatadoresGuardados.clear();
    formatadoresGuardados.set(chave, f);
  }
  return f;
}

const ciclosDoLocale = new Map<string, boolean>();

/** Whether the locale's default time format uses a 12-hour clock. */
export function localeUsaDozeHoras(locale: string): boolean {
  let doze = ciclosDoLocale.get(locale);
  if (doze === undefined) {
    const ciclo = new Intl.DateTimeFormat(locale, { hour: 'numeric' }).resolvedOptions().hourCycle;
    doze = ciclo === 'h11' || ciclo === 'h12';
    ciclosDoLocale.set(locale, doze);
  }
  return doze;
}

/** Whether times show on a 12-hour clock: the system's preference, else the locale's own format. */
export function usaDozeHoras(hora24: boolean | undefined = preferenciasDeHora().hora24): boolean {
  return hora24 === false || (hora24 === undefined && localeUsaDozeHoras(formatoAtual()));
}

export function formatoHora(hora24: boolean | undefined = preferenciasDeHora().hora24): Intl.DateTimeFormatOptions {
  const doze = usaDozeHoras(hora24);
  const o: Intl.DateTimeFormatOptions = { hour: doze ? 'numeric' : '2-digit', minute: '2-digit' };
  if (hora24 === true) o.hourCycle = 'h23';
  else if (hora24 === false) o.hourCycle = 'h12';
  return o;
}

/** `fuso` left out: the page zone; null: the system's zone. */
function zona(fuso: string | null | undefined): string {
  return (fuso === undefined ? fusoDaPagina() : fuso) ?? fusoDoSistema();
}

export function formatarHora(instante: Instante, fuso?: string | null): string {
  return formatadorDeData(formatoAtual(), { ...formatoHora(), timeZone: zona(fuso) }).format(instante);
}

export function formatarSoHora(instante: Instante): string {
  const { minute: _m, ...o } = formatoHora();
  return formatadorDeData(formatoAtual(), { ...o, timeZone: fusoDaPagina() }).format(instante);
}

export function formatarData(opcoes: Intl.DateTimeFormatOptions, fuso?: string | null): Intl.DateTimeFormat {
  return formatadorDeData(formatoAtual(), { ...opcoes, timeZone: zona(fuso) });
}

const semPonto = (s: string) => s.replace('.', '');

export const semanaCurta = (d: Instante): string => semPonto(formatarData({ weekday: 'short' }).format(d));
export const semanaLonga = (d: Instante): string => formatarData({ weekday: 'long' }).format(d);
export const mesCurto = (d: Instante): string => semPonto(formatarData({ month: 'short' }).format(d));
export const diaEMes = (d: Instante): string => formatarData({ day: '2-digit', month: '2-digit' }).format(d);
export const capitalizar = (s: string): string => (s ? s.charAt(0).toUpperCase() + s.slice(1) : s);
export const doisDigitos = (n: number): string => String(n).padStart(2, '0');
