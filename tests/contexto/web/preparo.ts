// Runs before every test file: the page's console lines are collected, not printed, and the
// once-per-page log memory and what the window's readings remember start empty for each test.
import { esquecerLojaDaJanela } from '../../../web/src/config/loja';
import { esquecerConsultas } from '../../../web/src/leitura/consulta';
import { esquecerLeituras } from '../../../web/src/leitura/leitura';
import { esquecerRegistrosUnicos, trocarSaidaConsole, type NivelLog } from '../../../web/src/log';

export const linhasDoConsole: { nivel: NivelLog; texto: string }[] = [];

trocarSaidaConsole((nivel, texto) => linhasDoConsole.push({ nivel, texto }));

beforeEach(() => {
  linhasDoConsole.length = 0;
  esquecerRegistrosUnicos();
  esquecerLojaDaJanela();
  esquecerConsultas();
  esquecerLeituras();
});
