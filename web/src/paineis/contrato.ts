// A panel window's subject as an event in the IPC contract (see ponte/declaracoes.ts).
import type { AberturaPainel } from './RaizPainel';

declare module '../ponte/declaracoes' {
  interface EventosDoBackEnd {
    'painel-abrir': AberturaPainel;
  }
}
