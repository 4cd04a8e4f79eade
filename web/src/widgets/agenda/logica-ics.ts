// The calendar engine: one iCalendar feed (RFC 5545) read and expanded into the occurrences that
// fall in a window, in real instants. It never fails on content: what it cannot read it leaves out.
import { ocorrenciasDaRegra, intervaloDa, type Regra } from './logica-regras';
import { DIA_MS, conversorDoApp, conversorPorNome, type Conversor } from './logica-zonas';
import { conversorDoFeed, lerFusosDoFeed } from './logica-vtimezone';
import { escolherLink } from './logica-reuniao';

export { instanteNoFuso } from './logica-zonas';
export { servicoDaReuniao } from './logica-reuniao';

export interface DataIcs {
  parede: number;
  diaInteiro: boolean;
  /** "UTC" for a value ending in Z, the TZID otherwise; absent: floating (app zone). */
  fuso?: string;
}

export interface EventoIcs {
  uid: string;
  inicio: DataIcs;
  fim?: DataIcs;
  titulo: string;
  local: string;
  link: string;
  regra?: Regra;
  excluidas: DataIcs[];
  adicionais: DataIcs[];
  substitui?: DataIcs;
  cancelado: boolean;
}

export interface EventoAgenda {
  inicio: number;
  fim: number;
  diaInteiro: boolean;
  titulo: string;
  local: string;
  uid?: string;
  recorrencia?: number;
  link?: string;
  origem?: string;
}

export const LIMITE_CANDIDATOS = 3000;
export const avisoFusoDesconhecido = 'Fuso iCal desconhecido ou sem definição utilizável. Usando o fuso do app.';

// ---- lines, components, properties

export function linhasDoTexto(texto: string): string[] {
  return texto.replace(/\r?\n[ \t]/g, '').split(/\r?\n/);
}

const reMarca = /^(BEGIN|END):([A-Za-z0-9_-]+)$/i;

export interface Componente {
  tipo: 'VEVENT' | 'VTIMEZONE';
  linhas: string[];
}

/** VEVENT and VTIMEZONE components at any depth, each with the lines between its BEGIN and END. */
export function componentes(linhas: readonly string[]): Componente[] {
  const saida: Componente[] = [];
  let aberto: { tipo: 'VEVENT' | 'VTIMEZONE'; de: number } | null = null;
  let fundo = 0;
  linhas.forEach((l, i) => {
    const m = reMarca.exec(l);
    if (!m) return;
    const comeca = m[1].toUpperCase() === 'BEGIN';
    const nome = m[2].toUpperCase();
    if (!aberto) {
      if (comeca && (nome === 'VEVENT' || nome === 'VTIMEZONE')) {
        aberto = { tipo: nome, de: i };
        fundo = 1;
      }
      return;
    }
    fundo += comeca ? 1 : -1;
    if (fundo === 0) {
      if (nome === aberto.tipo) saida.push({ tipo: aberto.tipo, linhas: linhas.slice(aberto.de + 1, i) });
      aberto = null;
    }
  });
  return saida;
}

export interface Propriedade {
  nome: string;
  tzid?: string;
  valor: string;
}

const reProp = /^([A-Za-z0-9_-]+)((?:;[A-Za-z0-9_-]+=(?:"[^"]*"|[^";:]*))*):(.*)$/;
const reParam = /;([A-Za-z0-9_-]+)=("[^"]*"|[^";:]*)/g;

export function limparTzid(v: string): string {
  const s = v.trim();
  return (s.length >= 2 && s.startsWith('"') && s.endsWith('"') ? s.slice(1, -1) : s).trim();
}

/** A component's own properties (nested components skipped), names in upper case. */
export function propriedades(linhas: readonly string[]): Propriedade[] {
  const saida: Propriedade[] = [];
  let fundo = 0;
  for (const l of linhas) {
    const u = l.toUpperCase();
    if (u.startsWith('BEGIN:')) {
      fundo++;
      continue;
    }
    if (u.startsWith('END:')) {
      fundo = Math.max(0, fundo - 1);
      continue;
    }
    if (fundo > 0) continue;
    const m = reProp.exec(l);
    if (!m) continue;
    let tzid: string | undefined;
    for (const p of m[2].matchAll(reParam)) if (p[1].toUpperCase() === 'TZID') tzid = limparTzid(p[2]);
    saida.push({ nome: m[1].toUpperCase(), tzid, valor: m[3] });
  }
  return saida;
}

export function textoIcs(v: string): string {
  return v.replace(/\\([nN,;\\])/g, (_, c: string) => (c === 'n' || c === 'N' ? ' ' : c)).trim();
}

export function lerData(valor: string, tzid?: string): DataIcs | null {
  const m = /^(\d{4})(\d{2})(\d{2})(?:T(\d{2})(\d{2})(\d{2})(Z)?)?$/.exec(valor.trim());
  if (!m) return null;
  const [, a, me, d, h, mi, s, z] = m;
  if (h === undefined) return { parede: Date.UTC(Number(a), Number(me) - 1, Number(d)), diaInteiro: true };
  const parede = Date.UTC(Number(a), Number(me) - 1, Number(d), Number(h), Number(mi), Number(s));
  if (z) return { parede, diaInteiro: false, fuso: 'UTC' };
  return tzid ? { parede, diaInteiro: false, fuso: tzid } : { parede, diaInteiro: false };
}

function lerDatas(p: Propriedade): DataIcs[] {
  return p.valor
    .split(',')
    .map((v) => lerData(v, p.tzid))
    .filter((d): d is DataIcs => d !== null);
}

export function lerEvento(linhas: readonly string[]): EventoIcs | null {
  let uid = '';
  let inicio: DataIcs | null = null;
  let fim: DataIcs | undefined;
  let titulo = '';
  let local = '';
  let descricao = '';
  let url = '';
  const conferencias: string[] = [];
  let regra: Map<string, string> | undefined;
  const excluidas: DataIcs[] = [];
  const adicionais: DataIcs[] = [];
  let substitui: DataIcs | undefined;
  let cancelado = false;
  for (const p of propriedades(linhas)) {
    switch (p.nome) {
      case 'UID':
        uid = p.valor;
        break;
      case 'SUMMARY':
        titulo = textoIcs(p.valor);
        break;
      case 'LOCATION':
        local = textoIcs(p.valor);
        break;
      case 'DESCRIPTION':
        descricao = textoIcs(p.valor);
        break;
      case 'URL':
        url = p.valor.trim();
        break;
      case 'X-GOOGLE-CONFERENCE':
      case 'X-MICROSOFT-SKYPETEAMSMEETINGURL':
        conferencias.push(p.valor.trim());
        break;
      case 'STATUS':
        cancelado = p.valor.trim().toUpperCase() === 'CANCELLED';
        break;
      case 'DTSTART':
        inicio = lerData(p.valor, p.tzid);
        break;
      case 'DTEND':
        fim = lerData(p.valor, p.tzid) ?? undefined;
        break;
      case 'RECURRENCE-ID':
        substitui = lerData(p.valor, p.tzid) ?? undefined;
        break;
      case 'EXDATE':
        excluidas.push(...lerDatas(p));
        break;
      case 'RDATE':
        adicionais.push(...lerDatas(p));
        break;
      case 'RRULE':
        regra = new Map();
        for (const parte of p.valor.toUpperCase().split(';')) {
          const i = parte.indexOf('=');
          if (i > 0) regra.set(parte.slice(0, i), parte.slice(i + 1));
        }
        break;
    }
  }
  if (!inicio) {
    if (!cancelado || !substitui) return null;
    inicio = substitui;
  }
  return {
    uid,
    inicio,
    fim,
    titulo: titulo || '(sem título)',
    local,
    link: escolherLink([...conferencias, local, url, descricao]),
    regra,
    excluidas,
    adicionais,
    substitui,
    cancelado,
  };
}

// ---- expansion

/** The window [de, ate) of one feed: occurrences sorted by start, then end. */
export function lerCalendarioIcs(
  texto: string,
  de: number,
  ate: number,
  avisar: (aviso: string) => void,
): EventoAgenda[] {
  const partes = componentes(linhasDoTexto(texto));
  const definicoes = lerFusosDoFeed(partes.filter((c) => c.tipo === 'VTIMEZONE').map((c) => c.linhas));
  const eventos = partes
    .filter((c) => c.tipo === 'VEVENT')
    .map((c) => lerEvento(c.linhas))
    .filter((e): e is EventoIcs => e !== null);

  const resolvidos = new Map<string, Conversor>();
  let avisou = false;
  const conversor = (d: DataIcs): Conversor => {
    if (d.fuso === 'UTC') return (p) => p;
    if (!d.fuso) return conversorDoApp();
    const guardado = resolvidos.get(d.fuso);
    if (guardado) return guardado;
    let c = conversorPorNome(d.fuso) ?? conversorDoFeed(definicoes, d.fuso);
    if (!c) {
      if (!avisou) avisar(avisoFusoDesconhecido);
      avisou = true;
      c = conversorDoApp();
    }
    resolvidos.set(d.fuso, c);
    return c;
  };
  const instante = (d: DataIcs) => conversor(d)(d.parede);

  const movidas = new Map<string, number[]>();
  for (const e of eventos) {
    if (e.uid && e.substitui) movidas.set(e.uid, [...(movidas.get(e.uid) ?? []), instante(e.substitui)]);
  }

  const saida: EventoAgenda[] = [];
  for (const e of eventos) {
    if (e.cancelado) continue;
    const conv = conversor(e.inicio);
    const inicioInst = conv(e.inicio.parede);
    const diaInteiro = e.inicio.diaInteiro;
    const duracaoDia = e.fim ? Math.max(0, e.fim.parede - e.inicio.parede) : DIA_MS;
    const duracao = e.fim ? Math.max(0, instante(e.fim) - inicioInst) : 0;
    const repete = !e.substitui && (e.regra !== undefined || e.adicionais.length > 0);
    const excluidos = new Set(e.excluidas.map(instante));
    if (!e.substitui && e.uid) for (const x of movidas.get(e.uid) ?? []) excluidos.add(x);
    const recorrenciaMovida = e.substitui ? instante(e.substitui) : undefined;

    const emitir = (inst: number, parede: number, c: Conversor) => {
      if (inst >= ate || excluidos.has(inst)) return;
      excluidos.add(inst);
      const fim = diaInteiro ? c(parede + duracaoDia) : inst + duracao;
      if (!(fim > de || (fim === inst && inst >= de))) return;
      const o: EventoAgenda = { inicio: inst, fim: Math.max(fim, inst), diaInteiro, titulo: e.titulo, local: e.local };
      if (e.uid) o.uid = e.uid;
      if (recorrenciaMovida !== undefined) o.recorrencia = recorrenciaMovida;
      else if (repete) o.recorrencia = inst;
      if (e.link) o.link = e.link;
      saida.push(o);
    };

    const regra = e.substitui ? undefined : e.regra;
    const contagem = regra?.get('COUNT');
    const count = contagem !== undefined && /^\d+$/.test(contagem) ? Number(contagem) : Infinity;
    let ate_ = Infinity;
    const until = regra?.get('UNTIL');
    if (until !== undefined) {
      const u = lerData(until);
      if (u)
        ate_ = u.diaInteiro
          ? conversorDoApp()(u.parede + DIA_MS) - 1
          : until.trim().endsWith('Z')
            ? u.parede
            : conv(u.parede);
    }
    let pular = 0;
    const freq = regra?.get('FREQ');
    if (contagem === undefined && (freq === 'DAILY' || freq === 'WEEKLY')) {
      const periodo = intervaloDa(regra!) * (freq === 'DAILY' ? 1 : 7) * DIA_MS;
      const comprimento = diaInteiro ? duracaoDia : duracao;
      pular = Math.max(0, Math.floor((de - comprimento - e.inicio.parede) / periodo) - 1);
    }
    const limite = Math.min(count, LIMITE_CANDIDATOS);
    let vistos = 0;
    for (const parede of ocorrenciasDaRegra(e.inicio.parede, regra, pular)) {
      if (vistos >= limite) break;
      vistos++;
      const inst = conv(parede);
      if (inst > ate_ || inst >= ate) break;
      emitir(inst, parede, conv);
    }
    if (!e.substitui) {
      for (const r of e.adicionais) {
        const c = conversor(r);
        emitir(c(r.parede), r.parede, c);
      }
    }
  }
  return saida.sort((a, b) => a.inicio - b.inicio || a.fim - b.fim);
}
