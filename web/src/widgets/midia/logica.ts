// What plays now: the session's shape, the placeholder once nothing plays and the position
// estimate between reads.
import type { Registro } from '../base';
import { t } from './textos';

export type MidiaAgora = Registro<'MidiaAgora'>;

export type AcaoDeMidia = 'anterior' | 'alternar' | 'proxima';

/** Shown once a read said nothing plays: both skip buttons stay enabled, so they send media keys. */
export function midiaVazia(): MidiaAgora {
  return {
    titulo: t('midia.nada'),
    artista: '',
    album: '',
    app: '',
    tocando: false,
    capa: null,
    posicao: null,
    duracao: null,
    podeVoltar: true,
    podeAvancar: true,
  };
}

/** Where the item is now: the read position plus the time played since, never past its end. */
export function estimarPosicao(m: MidiaAgora, lidoEm: number, agora: number): number | null {
  if (m.posicao === null || m.duracao === null) return null;
  const passou = m.tocando ? Math.max(0, (agora - lidoEm) / 1000) : 0;
  return Math.min(m.duracao, m.posicao + passou);
}

export function fracaoDaPosicao(estimativa: number | null, duracao: number | null): number | null {
  if (estimativa === null || duracao === null || duracao === 0) return null;
  return estimativa / duracao;
}

/** The artist, else the application. */
export function quemToca(m: MidiaAgora): string {
  return m.artista || m.app;
}
