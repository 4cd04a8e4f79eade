// Pins, open windows and app shortcuts in the IPC contract (see ponte/declaracoes.ts).
import type { ListaAtalhos, ResultadoAtalho } from './acoes';
import type { EstadoBarra, FixadoSolto } from './modelo';

declare module '../ponte/declaracoes' {
  interface RegistrosDoContrato {
    ResultadoAtalho: ResultadoAtalho;
    ListaAtalhos: ListaAtalhos;
    EstadoBarra: EstadoBarra;
    FixadoSolto: FixadoSolto;
  }
  interface EventosDoBackEnd {
    'estado-barra': EstadoBarra;
  }
}
