// The bar-state event in the IPC contract (see ponte/declaracoes.ts).
import type { EstadoBarra } from './modelo';

declare module '../ponte/declaracoes' {
  interface EventosDoBackEnd {
    'estado-barra': EstadoBarra;
  }
}
