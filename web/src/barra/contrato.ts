// The open-card state in the IPC contract (see ponte/declaracoes.ts).
import type { CartaoAberto } from './ocultar';

declare module '../ponte/declaracoes' {
  interface RegistrosDoContrato {
    CartaoAberto: CartaoAberto;
  }
  interface EventosDoBackEnd {
    'cartao-aberto': CartaoAberto;
  }
}
