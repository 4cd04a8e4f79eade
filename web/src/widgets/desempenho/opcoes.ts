// The performance tile's options: which readings it shows and how.
import { tipoOpcoes, type Opcoes } from '../base';

export type FormatoDesempenho = 'automatico' | 'compacto' | 'detalhado';
export type MedidaDesempenho = 'cpu' | 'memoria' | 'rede';

export interface OpcoesDesempenho {
  cpu: boolean;
  memoria: boolean;
  rede: boolean;
  formato: FormatoDesempenho;
}

export const formatosDesempenho: readonly FormatoDesempenho[] = ['automatico', 'compacto', 'detalhado'];

export const opcoesDesempenho = tipoOpcoes<OpcoesDesempenho>(
  'desempenho',
  { cpu: true, memoria: true, rede: false, formato: 'automatico' },
  (o: Opcoes) => {
    const r: OpcoesDesempenho = {
      cpu: o.cpu !== false,
      memoria: o.memoria !== false,
      rede: o.rede === true,
      formato: formatosDesempenho.includes(o.formato as FormatoDesempenho)
        ? (o.formato as FormatoDesempenho)
        : 'automatico',
    };
    // All three off would leave an empty tile: the processor stays.
    if (!r.cpu && !r.memoria && !r.rede) r.cpu = true;
    return r;
  },
);
