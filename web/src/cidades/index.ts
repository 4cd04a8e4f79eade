export * from './busca';
export * from './EscolherCidade';
