// Rules of the connect forms, without Preact or the bridge.

/** Visible ASCII only (33-126): a pasted key with an inner space or a line break is refused. */
export const asciiVisivel = (s: string): boolean => /^[\x21-\x7e]+$/.test(s);

/** The typed key trimmed, or null when it holds anything outside visible ASCII. */
export function chaveColada(texto: string): string | null {
  const chave = texto.trim();
  return asciiVisivel(chave) ? chave : null;
}

const sufixoLoja = '.myshopify.com';

/** A shop name in lower case, or null: 1 to 60 of a-z, 0-9 and "-", optionally with the shop domain. */
export function lojaValida(texto: string): string | null {
  const loja = texto.trim().toLowerCase();
  const nome = loja.endsWith(sufixoLoja) ? loja.slice(0, -sufixoLoja.length) : loja;
  return /^[a-z0-9-]{1,60}$/.test(nome) ? loja : null;
}

/** A Search Console property: "sc-domain:" and a domain, or an http(s) address. */
export const siteValido = (site: string): boolean => /^sc-domain:[^\s/]+$/.test(site) || /^https?:\/\/\S+$/.test(site);

/** Compact notation with at most one fraction digit (1,2 mil; 3.4K). */
export const numeroCompacto = (n: number, locale: string): string =>
  new Intl.NumberFormat(locale, { notation: 'compact', maximumFractionDigits: 1 }).format(n);
