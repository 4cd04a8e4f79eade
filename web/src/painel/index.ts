// Panel building blocks, service marks and widget option state.
export * from './acao';
export * from './blocos';
export * from './componentes';
export * from './marcas';
export * from './previa';
export * from './useOpcoesWidget';
