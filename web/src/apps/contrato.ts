// The shortcut result, a loose pin and the bar-state event in the IPC contract (see ponte/declaracoes.ts).
import type { ResultadoAtalho } from './acoes';
import type { EstadoBarra, FixadoSolto } from './modelo';

declare module '../ponte/declaracoes' {
  interface RegistrosDoContrato {
    ResultadoAtalho: ResultadoAtalho;
    FixadoSolto: FixadoSolto;
  }
  interface EventosDoBackEnd {
    'estado-barra': EstadoBarra;
  }
}
