// A pin's failed start in the IPC contract (see ponte/declaracoes.ts): an object its emitter builds, not a record.
declare module '../ponte/declaracoes' {
  interface EventosDoBackEnd {
    /** A pin's program ended with a failure as it started, before any window of it showed. */
    'fixado-encerrado': { atalho: string; motivo: 'encerrou' };
  }
}

export {};
