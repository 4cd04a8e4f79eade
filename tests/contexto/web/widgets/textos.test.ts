import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { en, ptBR } from '../../../../web/src/idioma/dicionarios';
import { aplicarIdioma } from '../../../../web/src/idioma';
import { enWidgets, ptWidgets, t, tPlural } from '../../../../web/src/widgets/textos';
import { fontesDoCodigo } from '../fontes';

const arquivos = fontesDoCodigo(join(__dirname, '../../../../web/src/widgets'));

const mestre = ptBR as Record<string, string>;
const meus = ptWidgets as Record<string, string>;

describe('widget texts', () => {
  it('has in Portuguese every key the widgets name', () => {
    const chamada = /\bt(?:Plural)?\(\s*['"]([^'"]+)['"]/g;
    const faltam: string[] = [];
    let achadas = 0;
    for (const arquivo of arquivos) {
      for (const m of readFileSync(arquivo, 'utf8').matchAll(chamada)) {
        achadas++;
        if (!(m[1] in meus) && !(m[1] in mestre)) faltam.push(`${arquivo}: ${m[1]}`);
      }
    }
    expect(achadas).toBeGreaterThan(50);
    expect(faltam).toEqual([]);
    for (const k of ['relogios.hoje', 'relogios.amanha', 'relogios.ontem', 'relogios.progresso.dia', 'relogios.progresso.mes', 'relogios.progresso.ano']) {
      expect(meus[k]).toBeTruthy();
    }
  });

  it('has every key in English with the same placeholders, and no clash with the master dictionary', () => {
    const nomes = (s: string) => [...s.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((m) => m[1]).sort().join();
    for (const [k, pt] of Object.entries(meus)) {
      const ing = (enWidgets as Record<string, string | undefined>)[k];
      expect([k, typeof ing]).toEqual([k, 'string']);
      expect([k, nomes(ing!)]).toEqual([k, nomes(pt)]);
      // Merging these into the master dictionary must not change any text already there.
      if (k in mestre) {
        expect([k, mestre[k], (en as Record<string, string>)[k]]).toEqual([k, pt, ing]);
      }
    }
  });

  it('translates with placeholders and the one-form of counts', () => {
    aplicarIdioma({ idioma: 'pt-BR', formato: 'pt-BR', segundos: false });
    expect(t('dia.aFazer', { n: 3 })).toBe('3 a fazer');
    expect(tPlural('foco.sessoes', 1)).toBe('1 sessão');
    expect(tPlural('dia.limparFeitas', 1234)).toBe('Limpar as concluídas (1.234)');
    expect(t('a11y.nomeValor', { nome: 'Foco' })).toBe('Foco, {valor}');
    expect(t('foco.comecar')).toBe('Começar');
    aplicarIdioma({ idioma: 'en', formato: 'en-US', segundos: false });
    expect(t('dia.acabou')).toBe("Time's up");
    expect(tPlural('a11y.minutosRestantes', 1)).toBe('1 minute remaining');
    expect(tPlural('foco.ciclo', 4, { n: 2, total: 4 })).toBe('2 of 4 sessions until the long break');
    aplicarIdioma({ idioma: 'pt-BR', formato: 'pt-BR', segundos: false });
  });
});
