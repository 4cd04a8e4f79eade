// Row shapes of the two city tables.
export type LinhaMunicipio = [nome: string, uf: string, latitude: number, longitude: number];
export type LinhaMundo = [
  nome: string,
  nomeAscii: string,
  pais: string,
  regiao: string,
  latitude: number,
  longitude: number,
  populacao: number,
];
