// The page's source files, for tests that check every text key the code names.
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';

/** Every .ts and .tsx file under pasta, subfolders included. */
export function fontesDoCodigo(pasta: string): string[] {
  const arquivos: string[] = [];
  (function varrer(p: string) {
    for (const nome of readdirSync(p)) {
      const caminho = join(p, nome);
      if (statSync(caminho).isDirectory()) varrer(caminho);
      else if (/\.tsx?$/.test(nome)) arquivos.push(caminho);
    }
  })(pasta);
  return arquivos;
}
