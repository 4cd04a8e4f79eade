// The bar's translator: its texts join both dictionaries here, and every text gets the product
// name as {produto}.
import { criarTradutor, nomeProduto, type ChaveTexto, type Parametros } from '../idioma';
import { en, pt } from './textos';

export type ChaveBarra = keyof typeof pt | ChaveTexto;

const tradutor = criarTradutor('barra', pt, en);

export function t(chave: ChaveBarra, parametros?: Parametros): string {
  return tradutor.t(chave, { produto: nomeProduto, ...parametros });
}
