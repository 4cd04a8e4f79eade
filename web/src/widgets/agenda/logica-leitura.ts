// The agenda read: each linked calendar's feed (its address kept as a secret) through the guarded
// HTTP command, expanded over yesterday to two months ahead.
import { invoke, mensagemDe, tipoDoErro, type Configuracao, type ContextoBusca } from '../base';
import { lerCalendarioIcs, type EventoAgenda } from './logica-ics';
import { DIA_MS } from './logica-zonas';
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
      const lidos = lerCalendarioIcs(r.dados, agora - DIA_MS, agora + 60 * DIA_MS, (aviso) => ctx.log('aviso', aviso));
      for (const e of lidos.slice(0, 200)) eventos.push({ ...e, origem: a.id });
      lidas++;
      if (r.erro) falhas.push({ nome: a.nome, erro: tipoDaFalha(r.erro) });
    } catch (e) {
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
