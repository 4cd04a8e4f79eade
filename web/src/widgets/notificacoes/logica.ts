// The notification widgets' rules: the reply's shape and what the tile counts.
export type IdNotificacoes = 'notificacoes' | 'whatsapp';

export interface Notificacao {
  app: string;
  titulo: string;
  texto: string;
  /** Milliseconds since 1970 UTC; 0 when unknown. */
  quando: number;
}

export interface EstadoNotificacoes {
  estado: 'inativo' | 'indisponivel' | 'negado' | 'pendente' | 'permitido';
  lista: Notificacao[];
}

declare module '../../ponte/declaracoes' {
  interface RegistrosDoContrato {
    EstadoNotificacoes: EstadoNotificacoes;
  }
}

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
