// Search over the two city tables, the municipalities (Portuguese interface only) and the world cities, these
// also by their Portuguese names.
import { importarCidadesMundo, importarMunicipios, type LinhaMundo, type LinhaMunicipio } from '../dados/cidades';
import type { IdiomaInterface } from '../idioma';
import { nomesEmPortugues } from './nomes-pt';

/** The city record a choice hands on and the configuration stores. */
export interface CidadeEscolhida {
  nome: string;
  pais?: string;
  uf?: string;
  regiao?: string;
  latitude: number;
  longitude: number;
}

export interface EntradaCidade {
  nome: string;
  ascii?: string;
  /** The city's names in Portuguese where the table has another, normalised. */
  outros?: string[];
  cidade: CidadeEscolhida;
}

export function normalizarBusca(texto: string): string {
  return texto
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .trim();
}

export function entradasDeMunicipios(linhas: readonly LinhaMunicipio[]): EntradaCidade[] {
  return linhas.map(([nome, uf, latitude, longitude]) => ({
    nome: normalizarBusca(nome),
    cidade: { nome, pais: 'BR', uf, latitude, longitude },
  }));
}

let outrosNomes: Map<string, string[]> | null = null;

export function entradasDoMundo(linhas: readonly LinhaMundo[]): EntradaCidade[] {
  outrosNomes ??= new Map(
    nomesEmPortugues.map(([nome, pais, nomes]) => [`${nome},${pais}`, nomes.map(normalizarBusca)]),
  );
  const outros = outrosNomes;
  return linhas.map(([nome, nomeAscii, pais, regiao, latitude, longitude]) => {
    const cidade: CidadeEscolhida = { nome, pais, regiao, latitude, longitude };
    if (pais === 'BR') cidade.uf = regiao;
    const e: EntradaCidade = { nome: normalizarBusca(nome), ascii: normalizarBusca(nomeAscii), cidade };
    const pt = outros.get(`${nome},${pais}`);
    if (pt) e.outros = pt;
    return e;
  });
}

interface Fontes {
  municipios: () => Promise<readonly LinhaMunicipio[]>;
  mundo: () => Promise<readonly LinhaMundo[]>;
}

let fontes: Fontes = { municipios: importarMunicipios, mundo: importarCidadesMundo };
let municipios: Promise<EntradaCidade[]> | null = null;
let mundo: Promise<EntradaCidade[]> | null = null;

/** Loaded once per page; a failed load stays failed until the page loads again. */
export function carregarMunicipios(): Promise<EntradaCidade[]> {
  municipios ??= Promise.resolve().then(fontes.municipios).then(entradasDeMunicipios);
  return municipios;
}

export function carregarCidadesMundo(): Promise<EntradaCidade[]> {
  mundo ??= Promise.resolve().then(fontes.mundo).then(entradasDoMundo);
  return mundo;
}

/** For tests: other tables, and forget what was loaded. */
export function trocarFontesDeCidades(novas?: Partial<Fontes>): void {
  fontes = { municipios: importarMunicipios, mundo: importarCidadesMundo, ...novas };
  municipios = null;
  mundo = null;
}

/**
 * The entries that match, in three groups, each in table order: the name is the text (exact), the name
 * starts with it, the name holds it. Any of the entry's names counts.
 */
export function gruposDeCidades(
  entradas: readonly EntradaCidade[],
  consulta: string,
): [exatas: EntradaCidade[], inicio: EntradaCidade[], meio: EntradaCidade[]] {
  const exatas: EntradaCidade[] = [];
  const inicio: EntradaCidade[] = [];
  const meio: EntradaCidade[] = [];
  const igual = (n: string | undefined) => n === consulta;
  const comeca = (n: string | undefined) => n !== undefined && n.startsWith(consulta);
  const contem = (n: string | undefined) => n !== undefined && n.includes(consulta);
  for (const e of entradas) {
    if (igual(e.nome) || igual(e.ascii) || e.outros?.some(igual)) exatas.push(e);
    else if (comeca(e.nome) || comeca(e.ascii) || e.outros?.some(comeca)) inicio.push(e);
    else if (contem(e.nome) || contem(e.ascii) || e.outros?.some(contem)) meio.push(e);
  }
  return [exatas, inicio, meio];
}

export function filtrarCidades(entradas: readonly EntradaCidade[], consulta: string): EntradaCidade[] {
  return gruposDeCidades(entradas, consulta).flat();
}

const chave = (e: EntradaCidade) => `${e.nome},${e.cidade.uf ?? ''}`;

/**
 * Exact names first, then names that start with the text, then names that hold it; within each group the
 * municipalities (Portuguese interface only) before the world's cities, so a world city found by the name
 * typed ("Roma", "Berna") comes before towns that merely hold it. A world city that repeats a municipality
 * found is left out.
 */
export async function buscarCidades(texto: string, idioma: IdiomaInterface, limite = 8): Promise<CidadeEscolhida[]> {
  const [tabelaMundo, tabelaBr] = await Promise.all([
    carregarCidadesMundo(),
    idioma === 'pt-BR' ? carregarMunicipios() : Promise.resolve([] as EntradaCidade[]),
  ]);
  const consulta = normalizarBusca(texto);
  if (consulta.length < 2) return [];
  const m = gruposDeCidades(tabelaBr, consulta);
  const vistas = new Set(m.flat().map(chave));
  const w = gruposDeCidades(tabelaMundo, consulta).map((g) =>
    g.filter((e) => !(e.cidade.pais === 'BR' && vistas.has(chave(e)))),
  );
  return m
    .flatMap((g, i) => g.concat(w[i]))
    .slice(0, limite)
    .map((e) => e.cidade);
}

let nomesMostrados: Map<string, string> | null = null;

/**
 * The name a city is shown by: in Portuguese, a world city's Portuguese name where it has one ("Lisboa" for
 * the table's "Lisbon"); the record keeps the table's name, so configurations read the same everywhere.
 */
export function nomeMostradoDaCidade(c: Partial<CidadeEscolhida> | null | undefined, idioma: string): string {
  const nome = typeof c?.nome === 'string' ? c.nome : '';
  if (!idioma.startsWith('pt') || nome === '' || typeof c?.pais !== 'string') return nome;
  nomesMostrados ??= new Map(nomesEmPortugues.map(([n, pais, nomes]) => [`${n},${pais}`, nomes[0]]));
  return nomesMostrados.get(`${nome},${c.pais}`) ?? nome;
}

const nomesDePaises = new Map<string, Intl.DisplayNames | null>();

function nomeDoPais(codigo: string, idioma: string): string {
  if (!/^[A-Z]{2}$/.test(codigo)) return codigo;
  let nomes = nomesDePaises.get(idioma);
  if (nomes === undefined) {
    try {
      nomes = new Intl.DisplayNames([idioma], { type: 'region' });
    } catch {
      nomes = null;
    }
    nomesDePaises.set(idioma, nomes);
  }
  try {
    return nomes?.of(codigo) || codigo;
  } catch {
    return codigo;
  }
}

export function descreverCidade(c: Partial<CidadeEscolhida> | null | undefined, idioma: string): string {
  if (!c) return '';
  const codigo = typeof c.pais === 'string' && c.pais !== '' ? c.pais : 'BR';
  const regiao = typeof c.regiao === 'string' && c.regiao !== '' ? c.regiao : typeof c.uf === 'string' ? c.uf : '';
  return [nomeMostradoDaCidade(c, idioma), regiao, nomeDoPais(codigo, idioma)].filter((p) => p !== '').join(', ');
}
