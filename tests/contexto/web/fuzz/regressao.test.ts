// Every corpus entry of the page's fuzzing, replayed through its target: the real answers the
// mutator starts from and every input that once broke a reader (named "achado-…") must hold.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { alvos } from './alvos';

const corpus = join(__dirname, 'corpus');

describe.each(alvos.map((a) => [a.nome, a] as const))('%s', (nome, alvo) => {
  const arquivos = readdirSync(join(corpus, nome)).sort();

  it.each(arquivos)('%s', async (arquivo) => {
    const texto = readFileSync(join(corpus, nome, arquivo), 'utf8');
    await alvo.executar({ leitor: arquivo.split('--')[0], texto });
  });
});
