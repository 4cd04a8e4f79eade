// The configuration record in the IPC contract (see ponte/declaracoes.ts).
import type { Configuracao } from './tipos';

declare module '../ponte/declaracoes' {
  interface RegistrosDoContrato {
    Configuracao: Configuracao;
  }
}
