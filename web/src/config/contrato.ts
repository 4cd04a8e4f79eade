// The configuration record and the system colours in the IPC contract (see ponte/declaracoes.ts).
import type { CoresSistema } from './cores';
import type { Configuracao } from './tipos';

declare module '../ponte/declaracoes' {
  interface RegistrosDoContrato {
    CoresSistema: CoresSistema;
    Configuracao: Configuracao;
  }
  interface EventosDoBackEnd {
    config: Configuracao;
    'cores-sistema': CoresSistema;
  }
}
