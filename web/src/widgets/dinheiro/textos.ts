// Texts of the money widgets (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'dinheiro.semDados': 'Sem cotação no momento.',
  'dinheiro.ptaxDe': '{moeda}: PTAX de venda de {data}',
  'dinheiro.ultimosDias': 'Últimos {n} dias úteis: {v}%',
  'dinheiro.ultimosDias.um': 'Último dia útil: {v}%',
  'indicadores.fonte': 'Fonte: Banco Central do Brasil.',
  'dinheiro.selic': 'Selic',
  'dinheiro.ipca': 'IPCA 12 meses',
  'dinheiro.cambio': 'Câmbio',
  'dinheiro.valor': 'Valor',
  'dinheiro.moeda': 'Moeda',
  'dinheiro.ptaxRodape': 'PTAX do Banco Central de {data}.',
  'dinheiro.em24h': '{v}% em 24 h',
  'dinheiro.fonteCripto': 'Preços em reais: Binance (dados públicos de mercado).',
  'cripto.grafico': '{moeda} nas últimas 24 h: de {min} a {max}',
  'cripto.minima': 'Mín. 24 h {v}',
  'cripto.maxima': 'Máx. 24 h {v}',
  'cripto.verGrafico': 'Ver o gráfico de',
  'cripto.escolher': 'Moedas na barra',
  'cripto.ate': '(até {n})',
  'acoes.lista': 'Ações (separadas por vírgula)',
  'acoes.brapiAjuda':
    'Sem chave, a brapi mostra PETR4, VALE3, ITUB4 e MGLU3. Para outras ações, crie um token grátis no painel da brapi.',
  'acoes.finnhubAjuda': 'Crie uma conta grátis no Finnhub e copie a chave de API do painel.',
  'acoes.fonteB3': 'Cotações da B3: brapi.',
  'acoes.fonteEua': 'Cotações: Finnhub.',
  'acoes.mes': '1 mês',
  'acoes.ultimoMes': 'Último mês',
  'contas.detalhe.acoes': 'Cotações',
  'contas.barra.acoes': 'Mostra na barra o preço e a variação do dia das ações que você escolher.',
  'contas.detalhe.grafico': 'Gráfico de uma ação',
  'contas.barra.grafico': 'Mostra na barra o preço de uma ação com o gráfico do último mês.',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'dinheiro.semDados': 'No quote right now.',
  'dinheiro.ptaxDe': '{moeda}: PTAX selling rate of {data}',
  'dinheiro.ultimosDias': 'Last {n} business days: {v}%',
  'dinheiro.ultimosDias.um': 'Last business day: {v}%',
  'indicadores.fonte': 'Source: Central Bank of Brazil.',
  'dinheiro.selic': 'Selic',
  'dinheiro.ipca': 'IPCA 12 months',
  'dinheiro.cambio': 'Exchange',
  'dinheiro.valor': 'Amount',
  'dinheiro.moeda': 'Currency',
  'dinheiro.ptaxRodape': 'Central Bank PTAX of {data}.',
  'dinheiro.em24h': '{v}% in 24 h',
  'dinheiro.fonteCripto': 'Prices in reais: Binance (public market data).',
  'cripto.grafico': '{moeda} over the last 24 h: from {min} to {max}',
  'cripto.minima': '24 h low {v}',
  'cripto.maxima': '24 h high {v}',
  'cripto.verGrafico': 'Show the chart of',
  'cripto.escolher': 'Coins on the bar',
  'cripto.ate': '(up to {n})',
  'acoes.lista': 'Stocks (comma separated)',
  'acoes.brapiAjuda':
    'Without a key, brapi shows PETR4, VALE3, ITUB4 and MGLU3. For other stocks, create a free token in the brapi dashboard.',
  'acoes.finnhubAjuda': 'Create a free Finnhub account and copy the API key from the dashboard.',
  'acoes.fonteB3': 'B3 quotes: brapi.',
  'acoes.fonteEua': 'Quotes: Finnhub.',
  'acoes.mes': '1 month',
  'acoes.ultimoMes': 'Last month',
  'contas.detalhe.acoes': 'Quotes',
  'contas.barra.acoes': "Shows on the bar the price and the day's change of the stocks you choose.",
  'contas.detalhe.grafico': 'Stock chart',
  'contas.barra.grafico': "Shows on the bar a stock's price with its chart of the last month.",
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('dinheiro', pt, en);
