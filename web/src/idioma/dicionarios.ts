// The two dictionaries. pt-BR is the master: every key exists there. English may lack keys only
// where Portuguese is meant to show (state holiday names).
//
// The texts of the page's shell are here; every other area (the bar, each widget family, the
// widget names) registers its own once, from its textos.ts, through `registrarTextos` or
// `criarTradutor` (index.ts), so this module depends on no feature.
import * as comuns from './textos/comuns';
import * as galeria from './textos/galeria';
import * as janelas from './textos/janelas';

const textosBase = { ...comuns.pt, ...galeria.pt, ...janelas.pt };

/** Keys of the shell's own texts; an area's translator adds that area's keys. */
export type ChaveTexto = keyof typeof textosBase;

export const ptBR: Record<string, string> = { ...textosBase };
export const en: Record<string, string | undefined> = { ...comuns.en, ...galeria.en, ...janelas.en };

const donos = new Map<string, string>(Object.keys(ptBR).map((k) => [k, 'base']));

/**
 * Adds an area's texts to both dictionaries. A key belongs to one area: another area naming it
 * again is a mistake caught at start-up (the same area running again, as a reloaded module does,
 * is fine).
 */
export function registrarTextos(
  area: string,
  pt: Record<string, string>,
  ingles: Record<string, string | undefined>,
): void {
  for (const chave of Object.keys(pt)) {
    const dono = donos.get(chave);
    if (dono !== undefined && dono !== area) throw new Error(`texto "${chave}" de ${area} já vem de ${dono}`);
  }
  for (const [chave, texto] of Object.entries(pt)) {
    donos.set(chave, area);
    ptBR[chave] = texto;
    const t = ingles[chave];
    if (t !== undefined) en[chave] = t;
  }
}

/** Which area gave a key (for tests). */
export const areaDoTexto = (chave: string): string | undefined => donos.get(chave);
