// The bar-state event and a pin's failed start in the IPC contract (see ponte/declaracoes.ts).
import type { EstadoBarra } from './modelo';

declare module '../ponte/declaracoes' {
  interface EventosDoBackEnd {
    'estado-barra': EstadoBarra;
    /** A pin's program ended with a failure as it started, before any window of it showed. */
    'fixado-encerrado': { atalho: string; motivo: string };
  }
}
