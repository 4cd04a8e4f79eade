// The keyboard language as the tile writes it.
export interface IdiomaDoTeclado {
  /** Upper-cased language, "PT". */
  lingua: string;
  /** The region when the name has one, "BR". */
  regiao: string | null;
}

/** "pt-BR" gives PT and BR; an empty reply gives null (the tile hides). */
export function partesDoTeclado(nome: string): IdiomaDoTeclado | null {
  if (!nome) return null;
  const [lingua, regiao] = nome.split('-');
  return { lingua: lingua.toUpperCase(), regiao: regiao ?? null };
}

/** The layout's language in the locale's words ("português (Brasil)"), else the reply itself. */
export function nomeDoIdioma(nome: string, formato: string): string {
  try {
    return new Intl.DisplayNames([formato], { type: 'language' }).of(nome) || nome;
  } catch (e) {
    if (e instanceof RangeError) return nome;
    throw e;
  }
}
