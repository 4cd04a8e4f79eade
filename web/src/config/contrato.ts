// The configuration record and the system colours in the IPC contract (see ponte/declaracoes.ts).
import type { CoresSistema } from './cores';
import type { Configuracao } from './tipos';

declare module '../ponte/declaracoes' {
  interface RegistrosDoContrato {
    Configuracao: Configuracao;
  }
  interface RespostasDosComandos {
    ler_config: Configuracao;
    cores_sistema: CoresSistema;
    barra_windows_presente: boolean;
  }
  interface EventosDoBackEnd {
    config: Configuracao;
    'cores-sistema': CoresSistema;
  }
}
