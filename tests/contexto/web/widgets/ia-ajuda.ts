// Replies of ia_uso for the AI widget tests.
import type { UsoIa } from '../../../../web/src/widgets/ia/logica';

export function resposta(m: Partial<UsoIa> = {}): UsoIa {
  return {
    claudeInstalado: false,
    claudeLigado: false,
    claude: null,
    claudeMotivo: null,
    claudeSemCredencial: false,
    claudeErro: null,
    claudeTentarEm: null,
    claudePlano: null,
    claudeAssinatura: null,
    claudeExtra: null,
    claudeModelos: [],
    claudeHistorico: [],
    codexInstalado: false,
    codex: null,
    codexMotivo: null,
    ...m,
  };
}
