// Texts of the performance widget and the chart tiles (pt-BR master and English).
import { criarTradutor, doSistema } from '../base';

export const pt = {
  'desempenho.cpu': 'CPU',
  'desempenho.processador': 'Processador',
  'desempenho.memoria': 'Memória',
  'desempenho.rede': 'Rede',
  'desempenho.recebendo': 'Recebendo',
  'desempenho.enviando': 'Enviando',
  'desempenho.ultimoMinuto': 'Último minuto',
  'desempenho.memoriaEmUso': '{usada} de {total} em uso',
  'desempenho.velocidadeRede': 'Velocidade da rede',
  'desempenho.formato': 'Formato',
  'desempenho.automatico': 'Automático',
  'desempenho.automaticoDica': 'No tamanho P, Automático fica compacto.',
  'desempenho.compacto': 'Compacto',
  'desempenho.detalhado': 'Detalhado',
  'desempenho.abrirGerenciador': doSistema('desempenho.abrirGerenciador', 'pt'),
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'desempenho.cpu': 'CPU',
  'desempenho.processador': 'Processor',
  'desempenho.memoria': 'Memory',
  'desempenho.rede': 'Network',
  'desempenho.recebendo': 'Receiving',
  'desempenho.enviando': 'Sending',
  'desempenho.ultimoMinuto': 'Last minute',
  'desempenho.memoriaEmUso': '{usada} of {total} in use',
  'desempenho.velocidadeRede': 'Network speed',
  'desempenho.formato': 'Layout',
  'desempenho.automatico': 'Automatic',
  'desempenho.automaticoDica': 'Automatic is compact at size S.',
  'desempenho.compacto': 'Compact',
  'desempenho.detalhado': 'Detailed',
  'desempenho.abrirGerenciador': doSistema('desempenho.abrirGerenciador', 'en'),
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('desempenho', pt, en);
