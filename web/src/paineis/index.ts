// The panel window: its root, frame and content, and the widget options editor.
export * from './ConteudoPainel';
export * from './MolduraPainel';
export * from './OpcoesWidget';
export * from './RaizPainel';
export { focaveis, tabCircular } from './teclas';
export { contextoVistas, type VistasDoPainel } from './vistas';
