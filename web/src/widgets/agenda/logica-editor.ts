// The agenda's tile rules and the calendar-link editor's checks.
import { formatarHora, type Configuracao } from '../base';
import type { EntradaAgenda } from './logica';
import { eventosDaAgenda, hojeNoApp } from './logica';
import type { EventoAgenda } from './logica-ics';
import { fusoDoApp } from './logica-zonas';
import type { LeituraAgenda, TipoFalhaAgenda } from './logica-leitura';
import { t, type ChaveTexto } from './textos';

export const textosDaFalha: Record<TipoFalhaAgenda, [ChaveTexto, ChaveTexto]> = {
  'agenda-acesso': ['agenda.falhaAcessoCurta', 'agenda.falhaAcesso'],
  'agenda-link': ['agenda.falhaLinkCurta', 'agenda.falhaLink'],
  'agenda-formato': ['agenda.falhaFormatoCurta', 'agenda.falhaFormato'],
  'agenda-consulta': ['agenda.indisponivel', 'agenda.falhaConsulta'],
};

export const tipoConhecido = (erro: string): TipoFalhaAgenda =>
  erro in textosDaFalha ? (erro as TipoFalhaAgenda) : 'agenda-consulta';

export interface EstadoLadrilho {
  atual: EntradaAgenda | null;
  proximo: EntradaAgenda | null;
  hora: string;
  perto: boolean;
  rotulo: string | null;
}

/** What the agenda tile shows at an instant. */
export function estadoDoLadrilho(
  config: Configuracao,
  dados: LeituraAgenda | null,
  erro: string | null,
  agora: number,
): EstadoLadrilho {
  const hoje = hojeNoApp(agora);
  const lidos: EventoAgenda[] = dados?.eventos ?? [];
  const lista = eventosDaAgenda(config, lidos, hoje - 1, hoje + 1).filter((e) => {
    if (e.fim === e.inicio) return agora - e.inicio <= 60_000;
    return e.fim > agora;
  });
  const comeca = (e: EntradaAgenda) => hojeNoApp(e.inicio);
  const atual = lista.find((e) => !e.feriado && comeca(e) <= hoje) ?? null;
  const proximo = lista.find((e) => !e.feriado && comeca(e) === hoje + 1) ?? null;
  let hora: string;
  let perto = false;
  if (atual) {
    const falta = atual.inicio - agora;
    if (atual.diaInteiro) hora = t('calendario.diaInteiro');
    else if (falta > 0 && falta < 15 * 60_000) {
      hora = t('calendario.emMin', { n: Math.ceil(falta / 60_000) });
      perto = true;
    } else hora = formatarHora(atual.inicio, fusoDoApp());
  } else {
    const falha = erro ?? dados?.falhas[0]?.erro ?? null;
    hora = falha ? t(textosDaFalha[tipoConhecido(falha)][0]) : t('agenda.livreHoje');
  }
  const rotulo = atual ? atual.titulo : proximo ? t('agenda.amanha', { titulo: proximo.titulo }) : null;
  return { atual, proximo, hora, perto, rotulo };
}

export type ErroLink = 'agenda.linkPrefixo' | 'agenda.linkMalformado';

/** The link as it will be stored ("webcal://" becomes "https://"), or the error to show. */
export function testarLink(texto: string): { link: string; parecePagina: boolean } | { erro: ErroLink } {
  const s = texto.trim();
  const m = /^(https|webcal):\/\//i.exec(s);
  if (!m) return { erro: 'agenda.linkPrefixo' };
  const link = `https://${s.slice(m[0].length)}`;
  if (!/^https:\/\/[A-Za-z0-9.-]+(?:[/?#][^\s\\]*)?$/.test(link)) return { erro: 'agenda.linkMalformado' };
  let caminho: string;
  try {
    caminho = new URL(link).pathname;
  } catch (e) {
    if (e instanceof TypeError) return { erro: 'agenda.linkMalformado' };
    throw e;
  }
  return { link, parecePagina: !/\.ics|ical|calendar/i.test(caminho) };
}

/** The id of a newly linked calendar: "link" for the first, else "link-" and the time in base 36. */
export function idDaNovaAgenda(temLink: boolean, ids: readonly string[], agora = Date.now()): string {
  return !temLink && !ids.includes('link') ? 'link' : `link-${agora.toString(36)}`;
}
