// A panel window's subject in the IPC contract (see ponte/declaracoes.ts).
import type { AberturaPainel } from './RaizPainel';

declare module '../ponte/declaracoes' {
  interface RegistrosDoContrato {
    AberturaPainel: AberturaPainel;
  }
  interface EventosDoBackEnd {
    'painel-abrir': AberturaPainel;
  }
}
