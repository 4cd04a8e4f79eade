export type LinhaMunicipio = [string, string, number, number];
export type LinhaMundo = [string, string, string, string, number, number, number];
export interface CidadeBruta {
  cityId: number | string;
  name: string;
  country: string;
  adminCode: string;
  population: number;
  loc: { coordinates: [number, number] };
}
export function normalizar(texto: string): string;
export function paraAscii(nome: string, pais?: string): string;
export function arredondar(x: number | string): number;
export function compararCodigo(a: string, b: string): number;
export function lerCsv(texto: string): Record<string, string>[];
export function montarMunicipios(csvMunicipios: string, csvEstados: string): LinhaMunicipio[];
export function montarCidadesMundo(
  cidades: CidadeBruta[],
  regioes: { code: string; name: string }[],
  estados: { uf: string; nome: string }[],
  quantas: number,
): LinhaMundo[];
export function moduloDaTabela(comentario: string, tipo: string, linhas: unknown[]): string;
