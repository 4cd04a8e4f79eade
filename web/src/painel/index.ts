// Panel building blocks, service marks and widget option state.
export * from './blocos';
export * from './marcas';
export * from './useOpcoesWidget';
