// The options of the two AI usage widgets: `versao` goes up when the Claude options change the
// status-line setup, so every view of the widget reads the usage again.
import { tipoOpcoes, type Opcoes } from '../base';

export interface OpcoesIa {
  versao: number;
}

const lerOpcoesIa = (o: Opcoes): OpcoesIa => ({
  versao: typeof o.versao === 'number' && Number.isFinite(o.versao) ? o.versao : 0,
});

export const opcoesIaClaude = tipoOpcoes<OpcoesIa>('ia-claude', { versao: 0 }, lerOpcoesIa);
export const opcoesIaCodex = tipoOpcoes<OpcoesIa>('ia-codex', { versao: 0 }, lerOpcoesIa);
