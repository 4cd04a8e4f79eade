// The bar window's view lives with the bar.
export { RaizBarra } from '../barra/RaizBarra';
