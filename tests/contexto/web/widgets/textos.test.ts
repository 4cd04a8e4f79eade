// Each widget family registers its texts once, from its own textos.ts, and names only its own
// texts and the shell's.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { aplicarIdioma, registrarTextos } from '../../../../web/src/idioma';
import { areaDoTexto } from '../../../../web/src/idioma/dicionarios';
import { familias } from '../../../../web/src/widgets';
import * as notas from '../../../../web/src/widgets/notas/textos';
import * as temporizadores from '../../../../web/src/widgets/temporizadores/textos';
import { fontesDoCodigo } from '../fontes';

describe('widget texts', () => {
  it('a family names only its own texts and the shell’s, each registered once', () => {
    const chamada = /\bt(?:Plural)?\(\s*['"`]([^'"`$]+)['"`]/g;
    const fora: string[] = [];
    let achadas = 0;
    for (const f of familias) {
      for (const arquivo of fontesDoCodigo(join(__dirname, '../../../../web/src/widgets', f.nome))) {
        for (const m of readFileSync(arquivo, 'utf8').matchAll(chamada)) {
          achadas++;
          const area = areaDoTexto(m[1]);
          if (area !== f.nome && area !== 'base') fora.push(`${arquivo}: ${m[1]} (${area ?? 'sem texto'})`);
        }
      }
    }
    expect(achadas).toBeGreaterThan(50);
    expect(fora).toEqual([]);
  });

  it('refuses a key that another area already gave', () => {
    expect(() => registrarTextos('outra', { 'foco.pular': 'Saltar' }, {})).toThrow(
      'texto "foco.pular" de outra já vem de temporizadores',
    );
    expect(() => registrarTextos('outra', { 'comum.carregando': 'x' }, {})).toThrow('já vem de base');
    // The same area loading again (a reloaded module) is not a clash.
    expect(() => registrarTextos('temporizadores', temporizadores.pt, temporizadores.en)).not.toThrow();
  });

  it('translates with placeholders and the one-form of counts', () => {
    aplicarIdioma({ idioma: 'pt-BR', formato: 'pt-BR', segundos: false });
    expect(notas.t('dia.aFazer', { n: 3 })).toBe('3 a fazer');
    expect(temporizadores.tPlural('foco.sessoes', 1)).toBe('1 sessão');
    expect(notas.tPlural('dia.limparFeitas', 1234)).toBe('Limpar as concluídas (1.234)');
    expect(temporizadores.t('a11y.nomeValor', { nome: 'Foco' })).toBe('Foco, {valor}');
    expect(temporizadores.t('foco.comecar')).toBe('Começar');
    aplicarIdioma({ idioma: 'en', formato: 'en-US', segundos: false });
    expect(temporizadores.t('dia.acabou')).toBe("Time's up");
    expect(temporizadores.tPlural('a11y.minutosRestantes', 1)).toBe('1 minute remaining');
    expect(temporizadores.tPlural('foco.ciclo', 4, { n: 2, total: 4 })).toBe('2 of 4 sessions until the long break');
    aplicarIdioma({ idioma: 'pt-BR', formato: 'pt-BR', segundos: false });
  });
});
