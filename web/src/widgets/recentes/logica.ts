// Recent files: how long ago each was opened.
import type { Registro } from '../base';

export type ItemRecente = Registro<'ItemRecente'>;

/** "5 minutes ago", "yesterday"… in the locale's words: minutes below an hour, hours below a day, else days. */
export function tempoRelativo(quando: number, agora: number, formato: string): string {
  const f = new Intl.RelativeTimeFormat(formato, { numeric: 'auto' });
  const min = Math.round((agora - quando) / 60_000);
  if (min < 60) return f.format(-min, 'minute');
  if (min < 1440) return f.format(-Math.round(min / 60), 'hour');
  return f.format(-Math.round(min / 1440), 'day');
}
