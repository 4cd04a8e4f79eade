// Recorded answers of the money services and a widget_http that serves them by address.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { ErroDoComando } from '../../../../web/src/ponte';

export const gravadas = JSON.parse(
  readFileSync(join(process.cwd(), 'tests/servicos/respostas-dinheiro.json'), 'utf8'),
) as Record<string, unknown>;

export const BCB = 'https://api.bcb.gov.br/dados/serie/bcdata.sgs.';
export const BINANCE = 'https://api.binance.com/api/v3';

/** The recorded answer of each address the widgets read. */
export function respostasGravadas(): Record<string, unknown> {
  return {
    [`${BCB}1/dados/ultimos/20?formato=json`]: gravadas.dolar,
    [`${BCB}1/dados/ultimos/1?formato=json`]: gravadas.dolar1,
    [`${BCB}21619/dados/ultimos/1?formato=json`]: gravadas.euro1,
    [`${BCB}21623/dados/ultimos/1?formato=json`]: gravadas.libra1,
    [`${BCB}432/dados/ultimos/1?formato=json`]: gravadas.selic,
    [`${BCB}13522/dados/ultimos/1?formato=json`]: gravadas.ipca,
    [`${BINANCE}/ticker/24hr?symbols=${encodeURIComponent('["BTCBRL","ETHBRL"]')}`]: gravadas.ticker,
    [`${BINANCE}/klines?symbol=BTCBRL&interval=1h&limit=24`]: gravadas.klinesBTC,
  };
}

/** A widget_http that serves `respostas` by address; any other address is a 404. */
export function servidor(respostas: Record<string, unknown>) {
  return (a: Record<string, unknown>) => {
    const url = a.url as string;
    if (!(url in respostas)) throw new ErroDoComando('o servidor respondeu 404', 'recurso');
    const r = respostas[url];
    if (r instanceof Error) throw r;
    return { corpo: JSON.stringify(r), obtidoEm: Date.now() / 1000, antigo: false, erro: null };
  };
}
