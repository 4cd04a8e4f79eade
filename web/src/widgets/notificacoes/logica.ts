// The notification widgets' rules: the reply's shape and what the tile counts.
import type { Registro } from '../base';

export type IdNotificacoes = 'notificacoes' | 'whatsapp';

export type Notificacao = Registro<'Notificacao'>;
export type EstadoNotificacoes = Registro<'EstadoNotificacoes'>;

/** The tile's value: the key of its text and the count it carries. */
export function contagem(n: number): {
  chave: 'notificacoes.nadaNovo' | 'notificacoes.umAviso' | 'notificacoes.avisos';
  n: number;
} {
  if (n === 0) return { chave: 'notificacoes.nadaNovo', n };
  return { chave: n === 1 ? 'notificacoes.umAviso' : 'notificacoes.avisos', n };
}

/** The line under a notification's title: app, time and text, joined with " · ". */
export function detalheDaNotificacao(n: Notificacao, hora: string): string {
  return [n.app, hora, ...(n.texto !== '' ? [n.texto] : [])].join(' · ');
}
