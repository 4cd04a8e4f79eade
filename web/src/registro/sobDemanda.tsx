// A view whose code is a chunk of its own, imported the first time something asks for it: the bar's
// page evaluates its tiles only, a panel window the panels, the settings window the options editors.
import type { ComponentType, FunctionComponent } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { traduzir } from '../idioma';
import { mensagemDe, registrarLog } from '../log';
import { paginaSaindo } from '../ponte/descarga';

export interface VistaSobDemanda<P> extends FunctionComponent<P> {
  /** Imports and evaluates the view's code; resolves at once when it is in. A failure is kept and rejects. */
  carregar(): Promise<void>;
  /** The view once its code is in. */
  readonly carregada: ComponentType<P> | null;
}

/** A view that stands for `importar`'s component: it renders it once its chunk is in, nothing while
 *  it comes, and a clear error where its content goes when the chunk can't be loaded. */
export function sobDemanda<P extends object>(importar: () => Promise<ComponentType<P>>): VistaSobDemanda<P> {
  let carregada: ComponentType<P> | null = null;
  let pedido: Promise<void> | null = null;
  let falha: string | null = null;

  const carregar = (): Promise<void> => {
    pedido ??= importar().then(
      (c) => {
        carregada = c;
        falha = null;
      },
      (e: unknown) => {
        falha = mensagemDe(e);
        // A window that goes (a closed panel loading its page again to serve the next one) stops
        // the code still on its way: nothing is broken then.
        if (!paginaSaindo()) registrarLog('pagina', 'erro', `código de uma vista não carregou: ${falha}`);
        // The next window that asks tries again.
        pedido = null;
        throw e;
      },
    );
    return pedido;
  };

  function Vista(props: P) {
    const [erro, setErro] = useState<string | null>(carregada ? null : falha);
    const [, setPronta] = useState(false);
    useEffect(() => {
      if (carregada) return;
      let vivo = true;
      carregar().then(
        () => vivo && setPronta(true),
        () => vivo && setErro(falha),
      );
      return () => {
        vivo = false;
      };
    }, []);
    const C = carregada;
    if (C) return <C {...props} />;
    if (erro !== null)
      return (
        <p role="alert" class="erro vista-nao-carregou">
          {traduzir('comum.vistaNaoCarregou', { erro })}
        </p>
      );
    return null;
  }
  return Object.defineProperties(Vista as VistaSobDemanda<P>, {
    carregar: { value: carregar },
    carregada: { get: () => carregada },
  });
}

/** Whether a record's view is one loaded on demand. */
export function ehSobDemanda(v: unknown): v is VistaSobDemanda<object> {
  return typeof v === 'function' && typeof (v as Partial<VistaSobDemanda<object>>).carregar === 'function';
}

/** Loads every view of the list that is on demand; a failed one is left to show its own error. */
export function carregarVistas(vistas: readonly unknown[]): Promise<void> {
  return Promise.all(vistas.filter(ehSobDemanda).map((v) => v.carregar().catch(() => undefined))).then(() => undefined);
}
