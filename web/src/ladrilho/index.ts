// Tile shell, tile primitives, menu items and panel opening.
export * from './acao';
export * from './contexto';
export { acaoWindows, exigirAcao, itemIndisponivel } from './disponiveis';
export * from './itens';
export * from './LadrilhoWidget';
export * from './menu';
export * from './paineis';
export * from './primitivas';
