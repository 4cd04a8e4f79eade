// The calendar engine: one iCalendar feed (RFC 5545) read and expanded into the occurrences that
// fall in a window, in real instants. It never fails on content: what it cannot read it leaves out.
import { lerRegraIcs, ocorrenciasDaRegra, Orcamento, periodosAntes, type Regra } from './logica-regras';
import { DIA_MS, type Conversor } from './logica-zonas';
import { lerFusosDoFeed, zonasDoFeed, type ZonasDoFeed } from './logica-vtimezone';
import { escolherLink } from './logica-reuniao';
import { lerData, linhasDoTexto, componentes, propriedades, textoIcs } from './logica-linhas';
import type { DataIcs, Propriedade } from './logica-linhas';

export { instanteNoFuso } from './logica-zonas';
export { servicoDaReuniao } from './logica-reuniao';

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
/** Work one rule, and one whole feed, may do: candidate dates examined, a zone conversion costing CUSTO_CONVERSAO. */
export const LIMITE_TRABALHO_REGRA = 100_000;
export const LIMITE_TRABALHO_FEED = 2_000_000;
/** More than any zone's offset: a wall time this far outside the window is outside it in every zone. */
const MARGEM_FUSO = 2 * DIA_MS;

export const avisoFusoDesconhecido = 'Fuso iCal desconhecido ou sem definição utilizável. Usando o fuso do app.';
export const avisoAgendaTrabalhosa = 'Agenda iCal trabalhosa demais: parte das repetições ficou de fora.';
export const avisoEventoIgnorado = 'Evento iCal ignorado';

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
        regra = lerRegraIcs(p.valor);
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

export interface OpcoesDaLeitura {
  /** The app's zone, for floating and all-day values; the page's when absent. */
  fuso?: string;
}

/** What the expansion of one feed shares: its window, its work budget, its zones, the occurrences moved. */
interface Feed extends ZonasDoFeed {
  de: number;
  ate: number;
  orcamento: Orcamento;
  avisarUmaVez: (aviso: string, detalhe?: string) => void;
  /** Per uid, the instants of the occurrences another component replaces. */
  movidas: Map<string, number[]>;
}

/** Where a rule's expansion stops: candidates examined (COUNT), the UNTIL instant, and the periods skipped before the window. */
function limitesDaRegra(f: Feed, inicio: DataIcs, regra: Regra | undefined, conv: Conversor, comprimento: number) {
  const contagem = regra?.get('COUNT');
  const count = contagem !== undefined && /^\d+$/.test(contagem) ? Number(contagem) : Infinity;
  let ate = Infinity;
  const until = regra?.get('UNTIL');
  if (until !== undefined) {
    const u = lerData(until);
    if (u) ate = u.diaInteiro ? f.doApp(u.parede + DIA_MS) - 1 : until.trim().endsWith('Z') ? u.parede : conv(u.parede);
  }
  const pular =
    regra && contagem === undefined ? periodosAntes(regra, inicio.parede, f.de - comprimento - MARGEM_FUSO) : 0;
  return { limite: Math.min(count, LIMITE_CANDIDATOS), ate, pular };
}

/** One event's occurrences in the window; a rule's expansion stops where its budget ends. */
function ocorrencias(f: Feed, e: EventoIcs): EventoAgenda[] {
  const { de, ate, instante } = f;
  const saida: EventoAgenda[] = [];
  const diaInteiro = e.inicio.diaInteiro;
  const duracaoDia = e.fim ? Math.max(0, e.fim.parede - e.inicio.parede) : DIA_MS;
  const comprimento = e.fim || diaInteiro ? duracaoDia : 0;
  // Wall times this far from the window are outside it in every zone: not even converted.
  const perto = (parede: number) => parede + comprimento + MARGEM_FUSO >= de && parede - MARGEM_FUSO < ate;
  const repete = !e.substitui && (e.regra !== undefined || e.adicionais.length > 0);
  if (!repete && !perto(e.inicio.parede)) return saida;
  const conv = f.conversor(e.inicio);
  const inicioInst = conv(e.inicio.parede);
  const duracao = e.fim ? Math.max(0, instante(e.fim) - inicioInst) : 0;
  const excluidos = new Set(e.excluidas.filter((x) => perto(x.parede)).map(instante));
  if (!e.substitui && e.uid) for (const x of f.movidas.get(e.uid) ?? []) excluidos.add(x);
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
  const { limite, ate: ateDaRegra, pular } = limitesDaRegra(f, e.inicio, regra, conv, comprimento);
  const daRegra = new Orcamento(LIMITE_TRABALHO_REGRA, f.orcamento);
  let vistos = 0;
  for (const parede of ocorrenciasDaRegra(e.inicio.parede, regra, { pular, orcamento: daRegra })) {
    if (vistos >= limite) break;
    vistos++;
    if (!perto(parede)) {
      if (parede - MARGEM_FUSO >= Math.min(ate, ateDaRegra)) break;
      continue;
    }
    const inst = conv(parede);
    if (inst > ateDaRegra || inst >= ate) break;
    emitir(inst, parede, conv);
  }
  if (daRegra.faltou) f.avisarUmaVez(avisoAgendaTrabalhosa);
  if (!e.substitui) {
    for (const r of e.adicionais) {
      if (f.orcamento.esgotado) break;
      if (!perto(r.parede)) continue;
      const c = f.conversor(r);
      emitir(c(r.parede), r.parede, c);
    }
  }
  return saida;
}

/** The window [de, ate) of one feed: occurrences sorted by start, then end. */
export function lerCalendarioIcs(
  texto: string,
  de: number,
  ate: number,
  avisar: (aviso: string) => void,
  { fuso }: OpcoesDaLeitura = {},
): EventoAgenda[] {
  const partes = componentes(linhasDoTexto(texto));
  const definicoes = lerFusosDoFeed(partes.filter((c) => c.tipo === 'VTIMEZONE').map((c) => c.linhas));
  const eventos = partes
    .filter((c) => c.tipo === 'VEVENT')
    .map((c) => lerEvento(c.linhas))
    .filter((e): e is EventoIcs => e !== null);

  const orcamento = new Orcamento(LIMITE_TRABALHO_FEED);
  const avisados = new Set<string>();
  const avisarUmaVez = (aviso: string, detalhe = '') => {
    if (avisados.has(aviso)) return;
    avisados.add(aviso);
    avisar(aviso + detalhe);
  };
  const zonas = zonasDoFeed(definicoes, orcamento, () => avisarUmaVez(avisoFusoDesconhecido), fuso);
  const movidas = new Map<string, number[]>();
  for (const e of eventos) {
    if (!e.uid || !e.substitui) continue;
    const lista = movidas.get(e.uid) ?? [];
    lista.push(zonas.instante(e.substitui));
    movidas.set(e.uid, lista);
  }
  const f: Feed = { de, ate, orcamento, avisarUmaVez, movidas, ...zonas };

  // Single events first: a feed whose rules use up its budget still shows them.
  const saida: EventoAgenda[] = [];
  for (const e of [...eventos.filter((x) => !x.regra), ...eventos.filter((x) => x.regra)]) {
    if (e.cancelado) continue;
    if (orcamento.esgotado) {
      avisarUmaVez(avisoAgendaTrabalhosa);
      break;
    }
    try {
      for (const o of ocorrencias(f, e)) saida.push(o);
    } catch (erro) {
      avisarUmaVez(avisoEventoIgnorado, `: ${erro instanceof Error ? erro.message : String(erro)}`);
    }
  }
  return saida.sort((a, b) => a.inicio - b.inicio || a.fim - b.fim);
}

export interface PedidoDeLeitura {
  texto: string;
  de: number;
  ate: number;
  /** The app's zone: the worker has no page to ask. */
  fuso: string;
  /** The earliest occurrences kept: no more cross back to the page. */
  maximo: number;
}

export interface FeedLido {
  eventos: EventoAgenda[];
  avisos: string[];
}

/** One feed read as the worker reads it: the window's occurrences and the warnings, in order. */
export function lerPedido(p: PedidoDeLeitura): FeedLido {
  const avisos: string[] = [];
  const eventos = lerCalendarioIcs(p.texto, p.de, p.ate, (a) => avisos.push(a), { fuso: p.fuso });
  return { eventos: eventos.slice(0, p.maximo), avisos };
}
