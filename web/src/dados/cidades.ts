// The two city tables are separate chunks, read only when first needed.
export function carregarMunicipios() {
  return import('./cidades-br').then((m) => m.municipios);
}

export function carregarCidadesMundo() {
  return import('./cidades-mundo').then((m) => m.cidadesMundo);
}
