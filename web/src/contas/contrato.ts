// The page event that says a service's stored key changed, in the IPC contract (see ponte/declaracoes.ts).
declare module '../ponte/declaracoes' {
  interface EventosDaPagina {
    'chave-do-servico': string;
  }
}

export {};
