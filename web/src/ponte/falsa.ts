// A scriptable stand-in for the shell's bridge object, for unit and page tests.
import type { NativoTrelvo, OuvinteNativo } from './tipos';

export type Tratador = (args: Record<string, unknown>, rotulo: string) => unknown;

export interface OpcoesPonteFalsa {
  rotulo?: string;
  app?: { nome: string; versao: string };
  /** Handler per command: its value answers; a throw or a rejection rejects with that text. */
  comandos?: Record<string, Tratador>;
  consultas?: Record<string, unknown | (() => unknown)>;
  /** Unknown commands reject with this text (default: "comando desconhecido: NAME"). */
  semTratador?: (comando: string) => string;
}

export interface ChamadaRegistrada {
  comando: string;
  args: Record<string, unknown>;
}

export interface PonteFalsa {
  nativo: NativoTrelvo;
  chamadas: ChamadaRegistrada[];
  emitidos: { evento: string; payload: unknown; alvo: string | null }[];
  comandos: Record<string, Tratador>;
  chamadasDe(comando: string): Record<string, unknown>[];
  dispararEvento(evento: string, payload?: unknown, alvo?: string | null): void;
  definir(comando: string, f: Tratador): void;
}

function textoDe(e: unknown): string {
  if (typeof e === 'string') return e;
  if (e instanceof Error) return e.message;
  return String(e);
}

export function instalarPonteFalsa(opcoes: OpcoesPonteFalsa = {}): PonteFalsa {
  const rotulo = opcoes.rotulo ?? 'main';
  const comandos: Record<string, Tratador> = { ...(opcoes.comandos ?? {}) };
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
      const f = comandos[comando];
      if (!f) {
        const t = opcoes.semTratador ? opcoes.semTratador(comando) : `comando desconhecido: ${comando}`;
        return Promise.reject(t);
      }
      try {
        return Promise.resolve(f(a, rotulo)).catch((e) => Promise.reject(textoDe(e)));
      } catch (e) {
        return Promise.reject(textoDe(e));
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
      comandos[c] = f;
    },
  };
}
