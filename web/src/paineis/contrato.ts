// A panel window's subject in the IPC contract (see ponte/declaracoes.ts).
import type { AberturaPainel } from './RaizPainel';

declare module '../ponte/declaracoes' {
  interface RespostasDosComandos {
    /** None while no subject waits for the calling window. */
    painel_abertura: AberturaPainel | null;
  }
  interface EventosDoBackEnd {
    'painel-abrir': AberturaPainel;
  }
}
