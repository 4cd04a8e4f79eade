// A scriptable stand-in for the shell's bridge object, for unit and page tests. It answers only
// the commands of the back end's table and reads their arguments as the back end does, so a call
// the real program would refuse fails here too.
import { comandoDeclarado, erroDosArgumentos } from './argumentos';
import type { NomeComando } from './contrato';
import { erroDaRejeicao } from './erro';
import type { NomeEvento } from './index';
import type { NativoTrelvo, OuvinteNativo } from './tipos';

export type Tratador = (args: Record<string, unknown>, rotulo: string) => unknown;
/** Handlers by command; only names of the table are accepted. */
export type ComandosFalsos = { [N in NomeComando]?: Tratador };

export interface OpcoesPonteFalsa {
  rotulo?: string;
  app?: { nome: string; versao: string };
  /** Handler per command: its value answers; a throw or a rejection refuses with that text (and the
   *  kind of an ErroDoComando or a thrown `{ texto, tipo }`). */
  comandos?: ComandosFalsos;
  consultas?: Record<string, unknown | (() => unknown)>;
  /** A declared command without a handler rejects with this text (default: the back end's "comando ainda não disponível: NAME"). */
  semTratador?: (comando: NomeComando) => string;
}

export interface ChamadaRegistrada {
  comando: string;
  args: Record<string, unknown>;
}

export interface PonteFalsa {
  nativo: NativoTrelvo;
  chamadas: ChamadaRegistrada[];
  emitidos: { evento: string; payload: unknown; alvo: string | null }[];
  comandos: ComandosFalsos;
  chamadasDe(comando: NomeComando): Record<string, unknown>[];
  /** Any payload, so tests can also send what a faulty back end might. */
  dispararEvento(evento: NomeEvento, payload?: unknown, alvo?: string | null): void;
  definir(comando: NomeComando, f: Tratador): void;
}

function exigirDeclarado(nome: string): void {
  // Plain JavaScript handlers (the page tests) reach here unchecked by the compiler.
  if (!comandoDeclarado(nome)) throw new Error(`ponte falsa: ${nome} não é um comando da tabela`);
}

/** A refusal as the shell's bridge delivers the back end's: its text and its kind. A handler throws
 *  an ErroDoComando, or the wire's own `{ texto, tipo }` (the page tests' handlers are plain
 *  JavaScript), to give a kind; anything else is a plain failure. */
function recusa(e: unknown): { texto: string; tipo: string } {
  const r = erroDaRejeicao(e);
  return { texto: r.message, tipo: r.tipo };
}

export function instalarPonteFalsa(opcoes: OpcoesPonteFalsa = {}): PonteFalsa {
  const rotulo = opcoes.rotulo ?? 'main';
  const comandos: ComandosFalsos = { ...(opcoes.comandos ?? {}) };
  for (const nome of Object.keys(comandos)) exigirDeclarado(nome);
  const chamadas: ChamadaRegistrada[] = [];
  const emitidos: PonteFalsa['emitidos'] = [];
  let sink: OuvinteNativo | null = null;

  const entregar = (evento: string, payload: unknown, alvo: string | null) => {
    if (alvo !== null && alvo !== rotulo) return;
    sink?.(evento, payload, alvo);
  };

  const nativo: NativoTrelvo = Object.freeze({
    rotulo,
    app: opcoes.app ?? { nome: 'Trelvo', versao: '0.9.0' },
    invocar(comando: string, args?: Record<string, unknown>) {
      const a = args ?? {};
      chamadas.push({ comando, args: a });
      if (!comandoDeclarado(comando)) return Promise.reject(recusa(`Command ${comando} not found`));
      const erro = erroDosArgumentos(comando, a);
      if (erro) return Promise.reject(recusa(erro));
      const f = comandos[comando];
      if (!f) {
        const t = opcoes.semTratador ? opcoes.semTratador(comando) : `comando ainda não disponível: ${comando}`;
        return Promise.reject(recusa(t));
      }
      try {
        return Promise.resolve(f(a, rotulo)).catch((e: unknown) => Promise.reject(recusa(e)));
      } catch (e) {
        return Promise.reject(recusa(e));
      }
    },
    aoEvento(f: OuvinteNativo) {
      sink = f;
    },
    emitir(evento: string, payload?: unknown, alvo?: string | null) {
      const a = alvo ?? null;
      emitidos.push({ evento, payload: payload ?? null, alvo: a });
      // Delivered to this window too when it matches, after the call returns.
      queueMicrotask(() => entregar(evento, payload ?? null, a));
      return Promise.resolve();
    },
    consultar(nome: string) {
      const c = opcoes.consultas ?? {};
      if (!(nome in c)) return Promise.reject(`consulta desconhecida: ${nome}`);
      const v = c[nome];
      return Promise.resolve(typeof v === 'function' ? (v as () => unknown)() : v);
    },
  });

  Object.defineProperty(window, '__TRELVO__', { value: nativo, configurable: true, writable: true });

  return {
    nativo,
    chamadas,
    emitidos,
    comandos,
    chamadasDe: (c) => chamadas.filter((x) => x.comando === c).map((x) => x.args),
    dispararEvento: (evento, payload, alvo) => entregar(evento, payload ?? null, alvo ?? null),
    definir: (c, f) => {
      exigirDeclarado(c);
      comandos[c] = f;
    },
  };
}
