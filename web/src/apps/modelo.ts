// The app-piece model of the bar: pins and open windows turned into pieces, their order and groups.
import type { Configuracao } from '../config/tipos';
import type { Registro } from '../ponte/declaracoes';

export type Fixado = Registro<'Fixado'>;
export type JanelaAberta = Registro<'JanelaAberta'>;
export type EstadoBarra = Registro<'EstadoBarra'>;

export type FixadoSolto = Registro<'FixadoSolto'>;

export interface GrupoApps {
  id: string;
  nome: string;
  membros: string[];
}

export interface PecaApp {
  chave: string;
  nome: string;
  icone: string | null;
  fixado: Fixado | null;
  janelas: JanelaAberta[];
}

export type EntradaAgrupada = { tipo: 'app'; id: string } | { tipo: 'grupo'; id: string; membros: string[] };

export type EntradaPeca =
  { tipo: 'app'; id: string; grupo: PecaApp } | { tipo: 'grupo'; id: string; nome: string; membros: PecaApp[] };

/** The configuration this model reads (its app keys are declared by the back end). */
export type ConfigApps = Configuracao;

const baixa = (s: string | null | undefined) => (s ?? '').toLowerCase();

/** djb2 over UTF-16 code units, unsigned 32-bit, in base 36. */
export function hashCurto(texto: string): string {
  let h = 5381;
  for (let i = 0; i < texto.length; i++) h = (Math.imul(h, 33) + texto.charCodeAt(i)) >>> 0;
  return h.toString(36);
}

export function idGrupoApps(a: string, b: string): string {
  return `grupo-${hashCurto(`${a}\n${b}`)}`;
}

/** Whether a loose pin repeats one already in the list. */
export function repetePino(
  lista: readonly Pick<FixadoSolto, 'atalho' | 'alvo' | 'app'>[],
  novo: Pick<FixadoSolto, 'atalho' | 'alvo' | 'app'>,
): boolean {
  return lista.some(
    (f) =>
      baixa(f.atalho) === baixa(novo.atalho) ||
      (!!f.app && !!novo.app && baixa(f.app) === baixa(novo.app)) ||
      (!!novo.alvo && baixa(f.alvo) === baixa(novo.alvo)),
  );
}

export function mesclarFixados(
  fixados: readonly Fixado[],
  soltos: readonly FixadoSolto[] | null | undefined,
  ocultos: readonly string[] | null | undefined,
): Fixado[] {
  const escondidos = new Set((ocultos ?? []).map(baixa));
  const lista: Fixado[] = fixados.filter((f) => !escondidos.has(baixa(f.atalho)));
  for (const s of soltos ?? []) {
    if (!s || typeof s.atalho !== 'string') continue;
    if (!repetePino(lista, s))
      lista.push({ nome: s.nome, atalho: s.atalho, alvo: s.alvo ?? '', app: s.app ?? '', icone: null });
  }
  return lista;
}

export const chaveDoFixado = (f: Fixado): string => (f.app ? f.app.toLowerCase() : f.atalho);
const chaveDaJanela = (j: JanelaAberta): string =>
  j.app ? j.app.toLowerCase() : j.exe ? j.exe.toLowerCase() : `janela-${j.id}`;

const separadores = [' - ', ' – ', ' — '];

/** The name a piece shows: the pin's, else the app part of its first window's title, else the program's. */
export function nomeDaPeca(p: Pick<PecaApp, 'nome' | 'fixado' | 'janelas'>): string {
  if (p.fixado?.nome) return p.fixado.nome;
  const j = p.janelas[0];
  if (j) {
    const titulo = (j.titulo ?? '').trim();
    let corte = -1;
    let tam = 0;
    for (const s of separadores) {
      const i = titulo.lastIndexOf(s);
      if (i > corte) {
        corte = i;
        tam = s.length;
      }
    }
    const parte = corte >= 0 ? titulo.slice(corte + tam).trim() : titulo;
    if (parte) return parte;
    const arquivo = (j.exe ?? '').split(/[\\/]/).pop() ?? '';
    const semExe = arquivo.replace(/\.exe$/i, '');
    if (semExe) return semExe.charAt(0).toUpperCase() + semExe.slice(1);
  }
  return p.nome;
}

export function montarPecasApps({ fixados, janelas }: Pick<EstadoBarra, 'fixados' | 'janelas'>): PecaApp[] {
  const pecas: PecaApp[] = [];
  const porChave = new Map<string, PecaApp>();
  const usadas = new Set<JanelaAberta>();
  for (const f of fixados) {
    const chave = chaveDoFixado(f);
    if (porChave.has(chave)) continue;
    const suas = janelas.filter((j) => {
      if (usadas.has(j)) return false;
      if (f.app) return baixa(j.app) === baixa(f.app);
      return !j.app && !!f.alvo && baixa(j.exe) === baixa(f.alvo);
    });
    suas.forEach((j) => usadas.add(j));
    const p: PecaApp = { chave, nome: f.nome, icone: f.icone ?? suas[0]?.icone ?? null, fixado: f, janelas: suas };
    pecas.push(p);
    porChave.set(chave, p);
  }
  for (const j of janelas) {
    if (usadas.has(j)) continue;
    const chave = chaveDaJanela(j);
    let p = porChave.get(chave);
    if (!p) {
      p = { chave, nome: j.titulo, icone: j.icone ?? null, fixado: null, janelas: [] };
      pecas.push(p);
      porChave.set(chave, p);
    }
    p.janelas.push(j);
  }
  for (const p of pecas) if (!p.fixado) p.nome = nomeDaPeca(p);
  return pecas;
}

const semRepetir = (l: readonly string[]) => l.filter((k, i) => l.indexOf(k) === i);

export function normalizarChavesApps<C extends ConfigApps>(config: C, fixados: readonly Fixado[]): C {
  const mapa = new Map<string, string>();
  for (const f of fixados) if (f.app && !mapa.has(baixa(f.atalho))) mapa.set(baixa(f.atalho), f.app.toLowerCase());
  if (mapa.size === 0) return config;
  const trocar = (k: string) => mapa.get(baixa(k)) ?? k;
  const c: C = { ...config };
  if (Array.isArray(config.ordemApps)) c.ordemApps = semRepetir(config.ordemApps.map(trocar));
  if (Array.isArray(config.gruposApps)) {
    c.gruposApps = config.gruposApps.map((g) => {
      const membros = semRepetir((g.membros ?? []).map(trocar));
      return { ...g, id: membros.length >= 2 ? idGrupoApps(membros[0], membros[1]) : g.id, membros };
    });
  }
  return c;
}

export function agruparPecas(chaves: readonly string[], grupos: readonly GrupoApps[]): EntradaAgrupada[] {
  const presentes = new Set(chaves);
  const validos = grupos.filter((g) => Array.isArray(g.membros) && g.membros.length >= 2);
  const grupoDe = (k: string) => validos.find((g) => g.membros.includes(k));
  const feitos = new Set<GrupoApps>();
  const saida: EntradaAgrupada[] = [];
  for (const k of chaves) {
    const g = grupoDe(k);
    if (g) {
      const membros = g.membros.filter((m, i) => presentes.has(m) && grupoDe(m) === g && g.membros.indexOf(m) === i);
      if (membros.length >= 2) {
        if (!feitos.has(g)) {
          feitos.add(g);
          saida.push({ tipo: 'grupo', id: g.id, membros });
        }
        continue;
      }
    }
    saida.push({ tipo: 'app', id: k });
  }
  return saida;
}

export function criarGrupoApps(grupos: readonly GrupoApps[], a: string, b: string, nome: string): GrupoApps[] {
  if (!a || !b || a === b) return [...grupos];
  const resto = grupos
    .map((g) => ({ ...g, membros: g.membros.filter((m) => m !== a && m !== b) }))
    .filter((g) => g.membros.length >= 2);
  return [...resto, { id: idGrupoApps(a, b), nome: nome.trim() || 'Grupo', membros: [a, b] }];
}

export interface PecasDaBarra {
  entradas: EntradaPeca[];
  config: ConfigApps;
  fixados: Fixado[];
}

/** The piece entries the bar shows, in the user's order and groups. */
export function montarEntradas(config: ConfigApps, estado: Pick<EstadoBarra, 'fixados' | 'janelas'>): PecasDaBarra {
  const fixados = mesclarFixados(estado.fixados ?? [], config.fixadosSoltos, config.fixadosOcultos);
  const norm = normalizarChavesApps(config, fixados);
  const pecas = montarPecasApps({ fixados, janelas: estado.janelas ?? [] });
  const ordem = Array.isArray(norm.ordemApps) ? norm.ordemApps : [];
  let ordenadas = pecas;
  if (ordem.length > 0) {
    const pos = new Map(ordem.map((k, i) => [k, i] as const));
    const listadas = pecas.filter((p) => pos.has(p.chave)).sort((x, y) => pos.get(x.chave)! - pos.get(y.chave)!);
    ordenadas = [...listadas, ...pecas.filter((p) => !pos.has(p.chave))];
  }
  const porChave = new Map(ordenadas.map((p) => [p.chave, p] as const));
  const grupos = Array.isArray(norm.gruposApps) ? norm.gruposApps : [];
  const entradas: EntradaPeca[] = [];
  for (const e of agruparPecas(
    ordenadas.map((p) => p.chave),
    grupos,
  )) {
    if (e.tipo === 'app') {
      entradas.push({ tipo: 'app', id: e.id, grupo: porChave.get(e.id)! });
    } else {
      const membros = e.membros.map((m) => porChave.get(m)).filter((p): p is PecaApp => !!p);
      if (membros.length < 2) continue;
      const g = grupos.find((x) => x.id === e.id);
      entradas.push({ tipo: 'grupo', id: e.id, nome: typeof g?.nome === 'string' ? g.nome : '', membros });
    }
  }
  return { entradas, config: norm, fixados };
}

/** The app keys of entries, a group giving its members. */
export function chavesDasEntradas(entradas: readonly EntradaPeca[]): string[] {
  return entradas.flatMap((e) => (e.tipo === 'app' ? [e.id] : e.membros.map((m) => m.chave)));
}

export function nomeDaEntrada(e: EntradaPeca): string {
  return e.tipo === 'app' ? e.grupo.nome : e.nome;
}

/** A dropped text as a loose pin: a program, a shortcut or an application id; anything else gives null. */
export function normalizarCaminhoSolto(texto: string): FixadoSolto | null {
  let t = String(texto ?? '').trim();
  if (t.startsWith('"')) t = t.slice(1);
  if (t.endsWith('"')) t = t.slice(0, -1);
  if (/^file:\/\//i.test(t)) {
    t = t.slice(7);
    try {
      t = decodeURIComponent(t);
    } catch {
      // Keep the rest as it came.
    }
    if (/^\/[A-Za-z]:/.test(t)) t = t.slice(1);
  }
  if (!t) return null;
  if (/^shell:appsfolder\\/i.test(t)) {
    const id = t.slice(t.lastIndexOf('\\') + 1);
    if (!id) return null;
    return { nome: id, atalho: t, alvo: '', app: id };
  }
  const ext = t.slice(-4).toLowerCase();
  const arquivo = t.split(/[\\/]/).pop() ?? '';
  if (ext === '.exe' || ext === '.lnk') {
    const nome = arquivo.slice(0, -4);
    if (!nome) return null;
    return { nome, atalho: t, alvo: ext === '.exe' ? t : '', app: '' };
  }
  // Linux: a desktop entry, or a program given by its absolute path (what the back end pins).
  if (!t.startsWith('/') || t.startsWith('//')) return null;
  // An entry's own file name is the application it stands for, as the back end reads its pins.
  if (/\.desktop$/i.test(arquivo)) {
    const nome = arquivo.slice(0, -'.desktop'.length);
    return nome ? { nome, atalho: t, alvo: '', app: arquivo } : null;
  }
  return programaLinux(arquivo)
    ? { nome: arquivo.replace(/\.(appimage|sh|run|bin)$/i, ''), atalho: t, alvo: t, app: '' }
    : null;
}

/** A file name that reads as a program: no extension, a version number (python3.11) or a program form; not a document. */
function programaLinux(arquivo: string): boolean {
  if (!arquivo || arquivo.startsWith('.')) return false;
  const ponto = arquivo.lastIndexOf('.');
  if (ponto < 0) return true;
  const ext = arquivo.slice(ponto + 1);
  return /^\d+$/.test(ext) || /^(appimage|sh|run|bin)$/i.test(ext);
}

export interface ResultadoSoltura {
  fixadosSoltos: FixadoSolto[];
  fixadosOcultos: string[];
  mudou: boolean;
  fixar: string[];
}

/** The file a dropped Linux path is pinned as: its name up to the last dot, as a desktop entry. */
function arquivoDoPino(pino: FixadoSolto): string | null {
  if (!pino.atalho.startsWith('/')) return null;
  const arquivo = pino.atalho.split('/').pop() ?? '';
  const ponto = arquivo.lastIndexOf('.');
  return `${ponto > 0 ? arquivo.slice(0, ponto) : arquivo}.desktop`;
}

/**
 * Dropped paths merged into the loose and hidden pins; `fixar` lists every pin to hand to the back end.
 * A drop unhides the pin file of the same name it replaces, so pin, unpin, pin is a round trip.
 */
export function mesclarSoltura(config: ConfigApps, caminhos: readonly unknown[]): ResultadoSoltura {
  let soltos = [...(Array.isArray(config.fixadosSoltos) ? config.fixadosSoltos : [])];
  let ocultos = [...(Array.isArray(config.fixadosOcultos) ? config.fixadosOcultos : [])];
  let mudou = false;
  const fixar: string[] = [];
  for (const c of caminhos) {
    if (typeof c !== 'string') continue;
    const pino = normalizarCaminhoSolto(c);
    if (!pino) continue;
    if (!repetePino(soltos, pino)) {
      soltos = [...soltos, pino];
      mudou = true;
    }
    const arquivo = baixa(arquivoDoPino(pino));
    const representa = (o: string) =>
      baixa(o) === baixa(pino.atalho) || (!!arquivo && baixa(o.split('/').pop()) === arquivo);
    const antes = ocultos.length;
    ocultos = ocultos.filter((o) => !representa(o));
    if (ocultos.length !== antes) mudou = true;
    fixar.push(pino.atalho);
  }
  return { fixadosSoltos: soltos, fixadosOcultos: ocultos, mudou, fixar };
}
