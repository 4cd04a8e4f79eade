// The configuration record as the page sees it (the back end owns its shape and defaults).
export type ModoEsconder = 'nunca' | 'sempre' | 'cobrindo';
export type TamanhoBarra = 'pequena' | 'media' | 'grande';

export interface Cidade {
  [chave: string]: unknown;
}

export interface Configuracao {
  tema?: 'sistema' | 'claro' | 'escuro';
  corDestaque?: 'windows' | 'trelvo';
  idioma?: 'sistema' | 'pt-BR' | 'en';
  posicao?: 'topo' | 'base';
  formato?: 'total' | 'pilula';
  tamanho?: TamanhoBarra;
  esconder?: ModoEsconder;
  widgets?: string[];
  opcoesWidgets?: Record<string, Record<string, unknown>>;
  cidade?: Cidade | null;
  boasVindasConcluida?: boolean | null;
  consentimentoRespondido?: boolean;
  widgetsIniciaisAutomaticos?: boolean;
  larguraMonitorBoasVindas?: number;
  [chave: string]: unknown;
}
