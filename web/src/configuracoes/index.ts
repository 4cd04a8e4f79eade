// The settings window, its controls and the welcome.
export * from './BoasVindas';
export * from './controles';
export * from './JanelaConfig';
export * from './Sobre';
