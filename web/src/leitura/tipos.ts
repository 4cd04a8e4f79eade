// The data reading's shapes belong to the widget record (registro/tipos.ts).
export type { ContextoBusca, Leitura, OpcoesRede, RespostaWidget } from '../registro/tipos';
export type { NivelLog } from '../log';
