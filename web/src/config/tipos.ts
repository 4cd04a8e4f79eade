// The configuration record as the page sees it: its keys and their types come
// from the back end, which owns the record's shape and defaults.
import type { ConfiguracaoGravada } from '../ponte/contrato';

export type Configuracao = ConfiguracaoGravada;
export type ModoEsconder = NonNullable<Configuracao['esconderModo']>;
export type TamanhoBarra = NonNullable<Configuracao['tamanho']>;
export type Cidade = NonNullable<Configuracao['cidade']>;
