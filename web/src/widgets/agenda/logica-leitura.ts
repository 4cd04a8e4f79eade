// The agenda read: each linked calendar's feed (its address kept as a secret) through the guarded
// HTTP command, expanded over yesterday to two months ahead.
import { invoke, mensagemDe, tipoDoErro, type Configuracao, type ContextoBusca } from '../base';
import { lerPedido, type EventoAgenda, type FeedLido, type PedidoDeLeitura } from './logica-ics';
import { DIA_MS, fusoDoApp } from './logica-zonas';
import { agendasDasOpcoes } from './logica';
import { opcoesAgenda } from './opcoes';

export type TipoFalhaAgenda = 'agenda-acesso' | 'agenda-link' | 'agenda-formato' | 'agenda-consulta';

export interface LeituraAgenda {
  conectada: boolean;
  eventos: EventoAgenda[];
  falhas: { nome: string; erro: TipoFalhaAgenda }[];
}

export function tipoDaFalha(erro: unknown): TipoFalhaAgenda {
  const m = mensagemDe(erro);
  if (m === 'agenda-acesso' || m === 'agenda-link' || m === 'agenda-formato' || m === 'agenda-consulta') return m;
  const k = tipoDoErro(erro);
  return k === 'credencial' || k === 'permissao'
    ? 'agenda-acesso'
    : k === 'recurso'
      ? 'agenda-link'
      : 'agenda-consulta';
}

export const pareceCalendario = (texto: string): boolean =>
  /^BEGIN:VCALENDAR\r?\n[\s\S]*END:VCALENDAR$/i.test(texto.trim());

/** The feed reader itself failed: a fault of the program, not of the feed or its service. */
class ErroDoLeitor extends Error {
  constructor(motivo: string) {
    super(`leitor de agendas: ${motivo}`);
  }
}

/** Reads one feed in a worker of its own, so that no feed holds up the page; without workers (the tests' DOM), here. */
export function lerFeedForaDaPagina(p: PedidoDeLeitura): Promise<FeedLido> {
  if (typeof Worker === 'undefined') return Promise.resolve(lerPedido(p));
  return new Promise((resolve, reject) => {
    const w = new Worker(new URL('./logica-trabalhador.ts', import.meta.url), { type: 'module' });
    w.onmessage = (m: MessageEvent<{ lido?: FeedLido; erro?: string }>) => {
      w.terminate();
      if (m.data.lido) resolve(m.data.lido);
      else reject(new ErroDoLeitor(m.data.erro ?? 'resposta vazia'));
    };
    w.onerror = (e) => {
      w.terminate();
      reject(new ErroDoLeitor(e.message || 'o trabalhador não carregou'));
    };
    w.postMessage(p);
  });
}

export async function buscarAgenda(ctx: ContextoBusca, agora = Date.now()): Promise<LeituraAgenda> {
  const o = opcoesAgenda.ler(ctx.opcoes);
  const eventos: EventoAgenda[] = [];
  const falhas: LeituraAgenda['falhas'] = [];
  let lidas = 0;
  for (const a of agendasDasOpcoes(o)) {
    try {
      if ((await invoke('segredo_existe', { widget: 'agenda', nome: a.id })) !== true) continue;
      const r = await ctx.textoDoSegredo(a.id, { validadeSeg: 900 });
      if (!pareceCalendario(r.dados)) {
        falhas.push({ nome: a.nome, erro: r.erro ? tipoDaFalha(r.erro) : 'agenda-formato' });
        continue;
      }
      const lido = await lerFeedForaDaPagina({
        texto: r.dados,
        de: agora - DIA_MS,
        ate: agora + 60 * DIA_MS,
        fuso: fusoDoApp(),
        maximo: 200,
      });
      for (const aviso of lido.avisos) ctx.log('aviso', aviso);
      for (const e of lido.eventos) eventos.push({ ...e, origem: a.id });
      lidas++;
      if (r.erro) falhas.push({ nome: a.nome, erro: tipoDaFalha(r.erro) });
    } catch (e) {
      if (e instanceof ErroDoLeitor) ctx.log('erro', e.message);
      falhas.push({ nome: a.nome, erro: tipoDaFalha(e) });
    }
  }
  if (lidas === 0 && falhas.length) throw new Error(falhas[0].erro);
  eventos.sort((a, b) => a.inicio - b.inicio);
  return { conectada: lidas > 0, eventos, falhas };
}

export const leitorAgenda = {
  id: 'agenda',
  opcoesPadrao: { versao: 0, ocultas: ['feriados'] },
  intervaloSeg: 900,
  // Linking or removing a calendar bumps versao: every view reads again.
  dependeDe: (c: Configuracao): unknown => (c.opcoesWidgets?.agenda as { versao?: unknown } | undefined)?.versao ?? 0,
  buscar: (ctx: ContextoBusca): Promise<LeituraAgenda> => buscarAgenda(ctx),
};
