// The shape of a widget record and the functions around records (no list of records: that is
// web/src/widgets/index.ts, which imports every family).
export * from './funcoes';
export type * from './tipos';
export { catalogoWidgets, categoriasWidgets, diagnosticoDeMenu, type CategoriaWidget, type IdWidget } from './catalogo';
