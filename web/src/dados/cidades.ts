// The two city tables load on demand, each as its own chunk, never with the page's script.
import type { LinhaMundo, LinhaMunicipio } from './tipos';

export type { LinhaMundo, LinhaMunicipio } from './tipos';

export const importarMunicipios = (): Promise<LinhaMunicipio[]> => import('./cidades-br').then((m) => m.default);
export const importarCidadesMundo = (): Promise<LinhaMundo[]> => import('./cidades-mundo').then((m) => m.default);
