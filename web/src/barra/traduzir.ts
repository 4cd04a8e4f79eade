// The bar's translator: every text gets the product name as {produto}.
import { nomeProduto, traduzir, type ChaveTexto, type Parametros } from '../idioma';

export function t(chave: ChaveTexto, parametros?: Parametros): string {
  return traduzir(chave, { produto: nomeProduto, ...parametros });
}
