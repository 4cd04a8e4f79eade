// A panel window's view lives with the panel shell.
export { RaizPainel } from '../paineis/RaizPainel';
