// The open-card state in the IPC contract (see ponte/declaracoes.ts).
import type { CartaoAberto } from './ocultar';

declare module '../ponte/declaracoes' {
  interface RespostasDosComandos {
    cartao_aberto: CartaoAberto;
  }
  interface EventosDoBackEnd {
    'cartao-aberto': CartaoAberto;
  }
}
