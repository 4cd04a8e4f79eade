// The Trash's size as the tile and the panel show it.
import type { Registro } from '../base';

export type ConteudoLixeira = Registro<'ConteudoLixeira'>;

/** One decimal and " GB" from 1 GiB up, else whole MiB and " MB", in the format locale. */
export function tamanhoDaLixeira(bytes: number, formato: string): string {
  if (bytes >= 1024 ** 3) {
    const n = new Intl.NumberFormat(formato, { minimumFractionDigits: 1, maximumFractionDigits: 1 });
    return `${n.format(bytes / 1024 ** 3)} GB`;
  }
  return `${new Intl.NumberFormat(formato, { maximumFractionDigits: 0 }).format(Math.round(bytes / 1024 ** 2))} MB`;
}
