// The open-card event in the IPC contract (see ponte/declaracoes.ts).
import type { CartaoAberto } from './ocultar';

declare module '../ponte/declaracoes' {
  interface EventosDoBackEnd {
    'cartao-aberto': CartaoAberto;
  }
}
