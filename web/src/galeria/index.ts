export * from '../registro/exemplos';
export * from './Galeria';
