// The wallpaper widget's rules: the photo search address and the photo records.
export const hostDaApi = 'https://api.unsplash.com';
export const temaPadrao = 'nature';
export const maxTema = 60;

export interface Foto {
  id: string;
  miniatura: string;
  grande: string;
  download: string;
  autor: string;
  descricao: string;
  perfil: string;
}

/** The first 60 characters, counted in code points so an emoji is never split. */
export function cortarTema(tema: string): string {
  return Array.from(tema).slice(0, maxTema).join('');
}

export function urlDaBusca(tema: string): string {
  const q = tema.trim() === '' ? temaPadrao : cortarTema(tema);
  return `${hostDaApi}/photos/random?count=8&orientation=landscape&content_filter=high&query=${encodeURIComponent(q)}`;
}

const texto = (v: unknown) => (typeof v === 'string' ? v : '');
const objeto = (v: unknown): Record<string, unknown> =>
  v && typeof v === 'object' ? (v as Record<string, unknown>) : {};

/** The service's photo array as records; anything that isn't a photo object is left out. */
export function fotosDoServico(j: unknown): Foto[] {
  if (!Array.isArray(j)) return [];
  return j
    .filter((x) => x && typeof x === 'object')
    .map((x) => {
      const f = objeto(x);
      const urls = objeto(f.urls);
      const links = objeto(f.links);
      const user = objeto(f.user);
      return {
        id: texto(f.id),
        miniatura: texto(urls.small),
        grande: texto(urls.full),
        download: texto(links.download_location),
        autor: texto(user.name),
        descricao: texto(f.alt_description),
        perfil: texto(objeto(user.links).html),
      };
    });
}

export const urlDoPerfil = (perfil: string) => `${perfil}?utm_source=velunor&utm_medium=referral`;
