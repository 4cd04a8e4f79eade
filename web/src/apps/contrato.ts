// Pins, open windows and app shortcuts in the IPC contract (see ponte/declaracoes.ts).
import type { ListaAtalhos, ResultadoAtalho } from './acoes';
import type { EstadoBarra, FixadoSolto } from './modelo';

declare module '../ponte/declaracoes' {
  interface RespostasDosComandos {
    agir_por_atalho: ResultadoAtalho;
    atalhos_do_app: ListaAtalhos;
    estado_barra: EstadoBarra;
    /** The pin written for the window, as the page keeps it among its loose pins. */
    fixar_janela: FixadoSolto;
  }
  interface EventosDoBackEnd {
    'estado-barra': EstadoBarra;
  }
}
