// The secret commands, the sign-in and the connection events in the IPC contract (see ponte/declaracoes.ts).
declare module '../ponte/declaracoes' {
  interface RespostasDosComandos {
    segredo_definir: null;
    segredo_existe: boolean;
    segredo_apagar: null;
    oauth_conectar: string | null;
  }
  interface EventosDaPagina {
    'chave-do-servico': string;
  }
}

export {};
