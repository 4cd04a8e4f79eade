// Shared set-up of the widget view tests: a fake bridge holding a configuration record.
import { render, type ComponentChildren } from 'preact';
import { act } from 'preact/test-utils';
import { aplicarIdioma, escolherIdioma } from '../../../../web/src/idioma';
import {
  instalarPonteFalsa,
  type ComandosFalsos,
  type PonteFalsa,
  type Tratador,
} from '../../../../web/src/ponte/falsa';
import { reiniciarPonte } from '../../../../web/src/ponte';
import { esquecerLojaDaJanela } from '../../../../web/src/config/loja';
import { esquecerAcoes } from '../../../../web/src/ladrilho/disponiveis';
import { carregarEditores, carregarPaineis, registroWidgets } from '../../../../web/src/widgets';
import type { Configuracao } from '../../../../web/src/config/tipos';

export function definicao(id: string) {
  const w = registroWidgets.find((x) => x.id === id);
  if (!w) throw new Error(`sem widget ${id}`);
  return w;
}

export function idioma(lingua: 'pt-BR' | 'en', formato = lingua === 'en' ? 'en-US' : 'pt-BR', hora24?: boolean) {
  aplicarIdioma(escolherIdioma(lingua, { interface: lingua, formato, hora24 }));
}

export interface Montado {
  el: HTMLElement;
  ponte: PonteFalsa;
  config: () => Configuracao;
  /** Every saved record, in order, whichever command saved it. */
  salvos: Configuracao[];
  opcoesSalvas: (id: string) => Record<string, unknown>[];
  /** Sends the "config" event with the given record (the back end's echo). */
  evento: (c: Configuracao) => Promise<void>;
  desmontar: () => void;
}

/** `comandos`: the fake back end's other commands (the configuration ones are always there). */
export async function montar(
  conteudo: ComponentChildren,
  inicial: Configuracao,
  comandos: ComandosFalsos = {},
): Promise<Montado> {
  // The panels and options editors are chunks a window brings in before it shows them.
  await carregarPaineis();
  await carregarEditores();
  let atual: Configuracao = structuredClone(inicial);
  const salvos: Configuracao[] = [];
  reiniciarPonte();
  esquecerAcoes();
  esquecerLojaDaJanela();
  // Like the back end: a save stores the record, then every window hears it as "config".
  const guardar = (c: Configuracao) => {
    atual = JSON.parse(JSON.stringify(c));
    salvos.push(atual);
    const eco = structuredClone(atual);
    queueMicrotask(() => ponte.dispararEvento('config', eco));
    return null;
  };
  const ponte = instalarPonteFalsa({
    comandos: {
      ...comandos,
      ler_config: () => atual,
      salvar_config: (a) => guardar(a.config as Configuracao),
      salvar_opcoes_widget: (a) => {
        const id = a.widget as string;
        const ow = { ...(atual.opcoesWidgets ?? {}) };
        ow[id] = { ...(ow[id] ?? {}), ...(a.mudancas as Record<string, unknown>) };
        return guardar({ ...atual, opcoesWidgets: ow });
      },
      widget_log: () => null,
      ...comandos,
    },
  });
  const el = document.createElement('div');
  document.body.appendChild(el);
  await act(async () => {
    render(conteudo, el);
  });
  await assentar();
  return {
    el,
    ponte,
    config: () => atual,
    salvos,
    opcoesSalvas: (id) => salvos.map((c) => (c.opcoesWidgets?.[id] ?? {}) as Record<string, unknown>),
    evento: async (c) => {
      atual = structuredClone(c);
      await act(async () => ponte.dispararEvento('config', structuredClone(c)));
      await assentar();
    },
    desmontar: () => {
      act(() => render(null, el));
      el.remove();
    },
  };
}

/** Lets pending replies and the renders they cause finish. */
export async function assentar() {
  for (let i = 0; i < 3; i++) {
    await act(async () => {
      for (let j = 0; j < 10; j++) await Promise.resolve();
    });
  }
}

/** The back end's event (a change the desktop announced), then the views' reads and renders. */
export async function avisar(ponte: PonteFalsa, evento: 'som-mudou' | 'midia-mudou') {
  act(() => ponte.dispararEvento(evento));
  await assentar();
}

/** Moves the fake clock and lets the views render. */
export async function passar(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
  await assentar();
}

export async function digitar(el: HTMLTextAreaElement | HTMLInputElement, valor: string) {
  await act(async () => {
    el.value = valor;
    el.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

export function texto(el: Element | null | undefined): string {
  return (el?.textContent ?? '').replace(/\s+/g, ' ').trim();
}

// Renders conteudo over a fake bridge that answers only the given commands
// (and the widgets' log), with no configuration record.
export async function montarCom(comandos: Record<string, Tratador>, conteudo: ComponentChildren) {
  await carregarPaineis();
  await carregarEditores();
  reiniciarPonte();
  esquecerAcoes();
  const ponte = instalarPonteFalsa({ comandos: { widget_log: () => null, ...comandos } });
  const el = document.createElement('div');
  document.body.appendChild(el);
  await act(async () => render(conteudo, el));
  await assentar();
  return {
    el,
    ponte,
    desmontar: () => {
      act(() => render(null, el));
      el.remove();
    },
  };
}
