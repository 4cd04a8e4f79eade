export * from './exemplos';
export * from './Galeria';
