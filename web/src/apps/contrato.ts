// A loose pin and the bar-state event in the IPC contract (see ponte/declaracoes.ts).
import type { EstadoBarra, FixadoSolto } from './modelo';

declare module '../ponte/declaracoes' {
  interface RegistrosDoContrato {
    FixadoSolto: FixadoSolto;
  }
  interface EventosDoBackEnd {
    'estado-barra': EstadoBarra;
  }
}
