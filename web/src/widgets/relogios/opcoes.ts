// The options of the clocks that have any: the dial's second hand and the cities of the city clocks.
import { tipoOpcoes, type Opcoes } from '../base';

export interface OpcoesAnalogico {
  segundos: boolean;
}

export const opcoesAnalogico = tipoOpcoes<OpcoesAnalogico>('analogico', { segundos: true }, (o: Opcoes) => ({
  segundos: o.segundos === true,
}));

/** City ids of tabelaFusos, one per slot; an id the table lacks reads as São Paulo. */
export interface OpcoesCidades {
  cidades: unknown[];
}

export const lerCidades = (o: Opcoes): OpcoesCidades => ({ cidades: Array.isArray(o.cidades) ? o.cidades : [] });

export const opcoesRelogiosMundo = tipoOpcoes<OpcoesCidades>(
  'relogios-mundo',
  { cidades: ['lisboa', 'nova-york', 'toquio'] },
  lerCidades,
);
export const opcoesHoraMundo = tipoOpcoes<OpcoesCidades>('hora-mundo', { cidades: ['nova-york'] }, lerCidades);
