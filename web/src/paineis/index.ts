// The panel window: its root, frame, header and button, and the widget options editor.
export * from './componentes';
export * from './ConteudoPainel';
export * from './MolduraPainel';
export * from './OpcoesWidget';
export * from './RaizPainel';
export { focaveis, tabCircular } from './teclas';
export { definirVista, type NomeVista } from './vistas';
