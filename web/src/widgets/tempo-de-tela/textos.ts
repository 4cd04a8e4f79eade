// Texts of the screen-time widget (pt-BR master and English).
import { criarTradutor, doSistema } from '../base';

export const pt = {
  'ferramentas.maisUsado': 'Mais usado',
  'ferramentas.menosDeUmMin': '< 1 min',
  'ferramentas.horasMin': '{h} h {m} min',
  'ferramentas.min': '{m} min',
  'ferramentas.porHora': 'Uso de hoje por hora',
  'ferramentas.picoHora': 'Uso de hoje por hora; mais usado às {hora}, {tempo}',
  'ferramentas.ultimoDia': 'Último dia',
  'ferramentas.ultimosDias': 'Últimos {n} dias',
  'ferramentas.contando': doSistema('ferramentas.contando', 'pt'),
  'ferramentas.soNestePc': doSistema('ferramentas.soNestePc', 'pt'),
  'ferramentas.apagarHistorico': 'Apagar o histórico',
  'menu.widget.copiarTempoHoje': 'Copiar tempo de hoje',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'ferramentas.maisUsado': 'Most used',
  'ferramentas.menosDeUmMin': '< 1 min',
  'ferramentas.horasMin': '{h} h {m} min',
  'ferramentas.min': '{m} min',
  'ferramentas.porHora': "Today's use by hour",
  'ferramentas.picoHora': "Today's use by hour; busiest at {hora}, {tempo}",
  'ferramentas.ultimoDia': 'Last day',
  'ferramentas.ultimosDias': 'Last {n} days',
  'ferramentas.contando': doSistema('ferramentas.contando', 'en'),
  'ferramentas.soNestePc': doSistema('ferramentas.soNestePc', 'en'),
  'ferramentas.apagarHistorico': 'Clear history',
  'menu.widget.copiarTempoHoje': "Copy today's screen time",
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('tempo-de-tela', pt, en);
