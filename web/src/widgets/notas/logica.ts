// Notes and to-dos, kept in the widget options of the configuration.

export const maximoNotas = 30;
export const maximoTarefas = 200;
export const maximoTextoNota = 20_000;
export const maximoTextoTarefa = 1_000;
export const msArmarApagar = 3000;

export interface Nota {
  id: string;
  texto: string;
  em: number;
}

export interface Tarefa {
  id: string;
  texto: string;
  feita: boolean;
}

export interface OpcoesNotas {
  notas?: unknown;
  atual?: unknown;
  /** Older single-note form, read only. */
  texto?: unknown;
}

function base36Aleatorio(n: number, aleatorio: () => number = Math.random): string {
  let s = '';
  for (let i = 0; i < n; i++) s += Math.floor(aleatorio() * 36).toString(36);
  return s;
}

export function idTarefa(aleatorio?: () => number): string {
  return base36Aleatorio(8, aleatorio);
}

export function idNota(agora: number, aleatorio?: () => number): string {
  return agora.toString(36) + base36Aleatorio(4, aleatorio);
}

function ehNota(x: unknown): x is Nota {
  return typeof x === 'object' && x !== null && typeof (x as Nota).id === 'string';
}

/** The list of notes and the current one, reading the older single text when there is no list. */
export function normalizarNotas(o: OpcoesNotas): { notas: Nota[]; atual: Nota } {
  let notas: Nota[] = [];
  if (Array.isArray(o.notas)) {
    notas = o.notas.filter(ehNota).map((n) => ({
      id: n.id,
      texto: typeof n.texto === 'string' ? n.texto : '',
      em: typeof n.em === 'number' ? n.em : 0,
    }));
  }
  if (notas.length === 0) notas = [{ id: 'n0', texto: typeof o.texto === 'string' ? o.texto : '', em: 0 }];
  const atual = notas.find((n) => n.id === o.atual) ?? notas[0];
  return { notas, atual };
}

export function primeiraLinha(texto: string): string {
  for (const linha of texto.split(/\r\n|\r|\n/)) {
    const t = linha.trim();
    if (t !== '') return t;
  }
  return '';
}

/** Options after adding a note. Every write empties the older key `texto`, so a list emptied
 *  later never brings the old single note back. */
export function novaNota(notas: Nota[], agora: number, aleatorio?: () => number): Mudanca {
  const nova: Nota = { id: idNota(agora, aleatorio), texto: '', em: agora };
  return { notas: [...notas, nova].slice(-maximoNotas), atual: nova.id, texto: '' };
}

export interface Mudanca {
  notas: Nota[];
  atual: string;
  texto: '';
}

export function apagarNota(notas: Nota[], id: string): Mudanca {
  const resto = notas.filter((n) => n.id !== id);
  return { notas: resto, atual: resto[0]?.id ?? '', texto: '' };
}

export function escolherNota(notas: Nota[], id: string): Mudanca {
  return { notas, atual: id, texto: '' };
}

export function editarNota(notas: Nota[], id: string, texto: string, agora: number): Mudanca {
  return {
    notas: notas.map((n) => (n.id === id ? { ...n, texto: texto.slice(0, maximoTextoNota), em: agora } : n)),
    atual: id,
    texto: '',
  };
}

/** Selector order: most recently edited first, the old single note last. */
export function notasPorEdicao(notas: Nota[]): Nota[] {
  const chave = (n: Nota) => (n.id === 'n0' ? -Infinity : n.em);
  return [...notas].sort((a, b) => chave(b) - chave(a));
}

export function rotuloNota(n: Nota): string {
  return Array.from(primeiraLinha(n.texto)).slice(0, 40).join('');
}

export function podeApagar(notas: Nota[]): boolean {
  return !(notas.length === 1 && notas[0].texto === '');
}

// ---- to-dos

export function lerTarefas(itens: unknown): Tarefa[] {
  if (!Array.isArray(itens)) return [];
  return itens
    .filter((t): t is Tarefa => typeof t === 'object' && t !== null && typeof (t as Tarefa).texto === 'string')
    .map((t) => ({ id: String(t.id ?? ''), texto: t.texto, feita: t.feita === true }));
}

/** The list with a new open task, or null when the text is blank. */
export function adicionarTarefa(itens: Tarefa[], texto: string, id: string): Tarefa[] | null {
  const t = texto.trim().slice(0, maximoTextoTarefa);
  if (t === '') return null;
  return [...itens, { id, texto: t, feita: false }].slice(-maximoTarefas);
}

export function alternarTarefa(itens: Tarefa[], id: string): Tarefa[] {
  return itens.map((t) => (t.id === id ? { ...t, feita: !t.feita } : t));
}

export function removerTarefa(itens: Tarefa[], id: string): Tarefa[] {
  return itens.filter((t) => t.id !== id);
}

export function limparFeitas(itens: Tarefa[]): Tarefa[] {
  return itens.filter((t) => !t.feita);
}

export function resumoTarefas(itens: Tarefa[]): { abertas: number; feitas: number; primeira: string | null } {
  const abertas = itens.filter((t) => !t.feita);
  return { abertas: abertas.length, feitas: itens.length - abertas.length, primeira: abertas[0]?.texto ?? null };
}
