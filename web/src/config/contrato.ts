// The configuration record and the system-colours event in the IPC contract (see ponte/declaracoes.ts).
import type { CoresSistema } from './cores';
import type { Configuracao } from './tipos';

declare module '../ponte/declaracoes' {
  interface RegistrosDoContrato {
    Configuracao: Configuracao;
  }
  interface EventosDoBackEnd {
    config: Configuracao;
    'cores-sistema': CoresSistema;
  }
}
