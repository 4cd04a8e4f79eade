// Runs before every test file: the page's console lines are collected, not printed, and the
// once-per-page log memory starts empty for each test.
import { esquecerLojaDaJanela } from '../../../web/src/config/loja';
import { esquecerRegistrosUnicos, trocarSaidaConsole, type NivelLog } from '../../../web/src/log';

export const linhasDoConsole: { nivel: NivelLog; texto: string }[] = [];

trocarSaidaConsole((nivel, texto) => linhasDoConsole.push({ nivel, texto }));

beforeEach(() => {
  linhasDoConsole.length = 0;
  esquecerRegistrosUnicos();
  esquecerLojaDaJanela();
});
