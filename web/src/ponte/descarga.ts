// What a window still holds to write (a delayed save, a queue of saves, a field not yet
// committed) reaches the back end before the window closes or the program ends: the shell calls
// window.__trelvo_descarregar and waits, a short while, for the promise it returns.

type Descarga = () => unknown;

/** `gravar` starts what is still waiting (and gives its promise); `desmontar` takes the window's
 *  view down once those writes are sent (the view's own clean-ups may send a last one); `esperar`
 *  waits for what is already under way, including whatever the two before started. */
export type FaseDescarga = 'gravar' | 'desmontar' | 'esperar';

const fases: Record<FaseDescarga, Set<Descarga>> = { gravar: new Set(), desmontar: new Set(), esperar: new Set() };

/** Commands that write the user's data; a close waits for those already sent. */
export const gravaDados = (comando: string): boolean => comando.startsWith('salvar_');

const gravacoes = new Set<Promise<unknown>>();

/** Keeps a sent save until it settles (its caller handles and logs its failure). */
export function acompanharGravacao(p: Promise<unknown>): void {
  const fim = () => {
    gravacoes.delete(p);
  };
  gravacoes.add(p);
  p.then(fim, fim);
}

fases.esperar.add(() => Promise.allSettled([...gravacoes]));

/** Registers a writer to run when the window goes away; gives the function that removes it. */
export function aoDescarregar(f: Descarga, fase: FaseDescarga = 'gravar'): () => void {
  fases[fase].add(f);
  return () => {
    fases[fase].delete(f);
  };
}

/** How long the keyboard must be still before the window writes: the browser hands typed keys
 *  to the page one by one, so the last ones may still be on their way when the close comes. */
export const msTecladoQuieto = 150;
/** How long a close waits for key presses the shell handed on and the page has not seen yet
 *  (the shell gives up on the write after 5 s). */
export const msEsperaTeclas = 3500;
let ultimaTecla = -Infinity;
let vistas = 0;
/** The key presses the shell has handed to this page, as far as the page has been told. */
let entregues = 0;

/** The key presses this page has seen since it loaded (the shell counts the ones it handed on). */
export const teclasVistas = (): number => vistas;

/** Gives the presses handed on that the page still had not seen when the wait ran out. */
async function tecladoQuieto(teclas: number | undefined): Promise<number> {
  const inicio = performance.now();
  const limite = inicio + msEsperaTeclas;
  for (;;) {
    const agora = performance.now();
    const faltamTeclas = vistas < Math.max(entregues, teclas ?? 0) && agora < limite;
    // Quiet counts from the close's request too, so that the shell has a moment to tell of the
    // presses it still holds.
    const falta = faltamTeclas ? msTecladoQuieto : Math.max(ultimaTecla, inicio) + msTecladoQuieto - agora;
    if (falta <= 0) return Math.max(0, Math.max(entregues, teclas ?? 0) - vistas);
    await new Promise((r) => setTimeout(r, Math.min(falta, 20)));
  }
}

let avisar: (msg: string) => void = () => undefined;

/** The shell asks a page to write what it holds only as its window goes (closed, its page loaded
 *  again, the program ending): from then on, what the page still loads is stopped on purpose. */
let saindo = false;
export const paginaSaindo = (): boolean => saindo;

/** Writes everything the window holds. Rejects, naming each failure, when a write failed.
 *  `teclas`: the key presses the shell has handed to this page since it loaded; the write
 *  waits (a while at most) until the page has seen them all. */
export async function descarregar(teclas?: number): Promise<void> {
  saindo = true;
  const perdidas = await tecladoQuieto(teclas);
  // What those presses would have typed is not in the write: say so, where it can be found.
  if (perdidas > 0) avisar(`a janela gravou sem ver ${perdidas} tecla(s) já entregue(s) após ${msEsperaTeclas} ms`);
  // A field with the focus commits what was typed in it when it loses the focus.
  if (typeof document !== 'undefined') {
    const ativo = document.activeElement;
    if (ativo instanceof HTMLElement && ativo !== document.body) ativo.blur();
  }
  const falhas: string[] = [];
  const rodar = async (lista: Descarga[]) => {
    const r = await Promise.allSettled(lista.map((f) => Promise.resolve().then(f)));
    for (const x of r)
      if (x.status === 'rejected') falhas.push(x.reason instanceof Error ? x.reason.message : String(x.reason));
  };
  await rodar([...fases.gravar]);
  // Taken before the view goes down: its components' clean-ups take their own waits off the list.
  const esperas = [...fases.esperar];
  await rodar([...fases.desmontar]);
  await rodar(esperas);
  if (falhas.length > 0) throw new Error(falhas.join('; '));
}

declare global {
  interface Window {
    __trelvo_descarregar?: (teclas?: number) => Promise<void>;
    /** The shell tells a closing page of each key press it hands on after the close began
     *  (the browser delivers queued presses one at a time, after the close's request). */
    __trelvo_teclas_entregues?: (teclas: number) => void;
  }
}

/** Lets the shell ask this window to write what it holds (see casca.hpp). */
let ouvindoTeclas = false;

/** `aviso` reports a write that could not wait for every key press handed on. */
export function instalarDescarga(aviso?: (msg: string) => void): void {
  if (aviso) avisar = aviso;
  window.__trelvo_descarregar = descarregar;
  window.__trelvo_teclas_entregues = (n: number) => {
    entregues = Math.max(entregues, n);
  };
  if (ouvindoTeclas) return;
  ouvindoTeclas = true;
  window.addEventListener('pagehide', () => {
    saindo = true;
  });
  const tecla = (e: Event) => {
    ultimaTecla = performance.now();
    if (e.type === 'keydown') vistas++;
  };
  for (const tipo of ['keydown', 'keyup', 'input'] as const) window.addEventListener(tipo, tecla, { capture: true });
}
