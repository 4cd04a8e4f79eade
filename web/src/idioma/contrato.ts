// The system-language reply in the IPC contract (see ponte/declaracoes.ts).
import type { RespostaIdiomaWindows } from '.';

declare module '../ponte/declaracoes' {
  interface RegistrosDoContrato {
    IdiomaWindows: RespostaIdiomaWindows;
  }
}
