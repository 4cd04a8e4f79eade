// Pins, open windows and app shortcuts in the IPC contract (see ponte/declaracoes.ts).
import type { ListaAtalhos, ResultadoAtalho } from './acoes';
import type { EstadoBarra } from './modelo';

declare module '../ponte/declaracoes' {
  interface RespostasDosComandos {
    agir_por_atalho: ResultadoAtalho;
    atalhos_do_app: ListaAtalhos;
    estado_barra: EstadoBarra;
  }
  interface EventosDoBackEnd {
    'estado-barra': EstadoBarra;
  }
}
