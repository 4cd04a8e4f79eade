// The page's log line: fire and forget through the back end.
import { invoke } from '../ponte';
import type { NivelLog } from './tipos';

export function registrarLog(area: string, nivel: NivelLog, msg: string): void {
  invoke('widget_log', { widget: area, nivel, msg }).catch(() => {});
}

/** Failure text of anything a promise may reject with. */
export function mensagemDe(e: unknown): string {
  if (typeof e === 'string') return e;
  if (e instanceof Error) return e.message;
  return String(e);
}
