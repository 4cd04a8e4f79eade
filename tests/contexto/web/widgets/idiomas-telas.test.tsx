// Every widget's panel and options editor, as a new user first sees them (no data read yet, no key
// stored, the back end answering nothing), shows no text of the other language: in English no
// text only the Portuguese table has, and the reverse. Data-driven over the widget registry.
import { h, type ComponentType } from 'preact';
import { en, ptBR } from '../../../../web/src/idioma/dicionarios';
import type { Leitura } from '../../../../web/src/leitura/tipos';
import type { PropsOpcoes, PropsPainel } from '../../../../web/src/registro/tipos';
import { registroWidgets } from '../../../../web/src/widgets';
import { idioma, montar } from './ajuda';

const leituraVazia: Leitura = {
  dados: null,
  erro: null,
  atualizadoEm: null,
  antigo: false,
  carregando: false,
  tentarDeNovo: () => {},
};

const letra = /\p{L}/u;

// The fixed pieces (between {placeholders}) of one language's texts that no text of the other
// language holds; pieces of fewer than three characters say nothing of their language.
function soDoIdioma(de: Record<string, string | undefined>, outro: Record<string, string | undefined>): string[] {
  const doOutro = Object.values(outro)
    .filter((v): v is string => typeof v === 'string')
    .join('\n');
  const pecas = new Set<string>();
  for (const [chave, texto] of Object.entries(de)) {
    const traducao = outro[chave];
    // A key the other language lacks shows this language's text there on purpose.
    if (texto === undefined || traducao === undefined || traducao === texto) continue;
    for (const p of texto.split(/\{[^}]*\}/)) {
      const peca = p.trim();
      if (peca.length >= 3 && letra.test(peca) && !doOutro.includes(peca)) pecas.add(peca);
    }
  }
  return [...pecas];
}

// Whether the text holds the piece as whole words (no letter right before or after it).
function contem(texto: string, peca: string): boolean {
  const abre = letra.test(peca[0]);
  const fecha = letra.test(peca.at(-1)!);
  for (let i = texto.indexOf(peca); i >= 0; i = texto.indexOf(peca, i + 1)) {
    const antes = texto[i - 1] ?? ' ';
    const depois = texto[i + peca.length] ?? ' ';
    if ((!abre || !letra.test(antes)) && (!fecha || !letra.test(depois))) return true;
  }
  return false;
}

// What a user reads or hears: the text, tooltips, labels and placeholders.
function lido(el: Element): string {
  const partes = [el.textContent ?? ''];
  for (const e of el.querySelectorAll('[title], [aria-label], [placeholder], [alt]'))
    for (const a of ['title', 'aria-label', 'placeholder', 'alt']) {
      const v = e.getAttribute(a);
      if (v) partes.push(v);
    }
  return partes.join('\n').replace(/[\s\u00a0]+/g, ' ');
}

// What either view asks for.
type Props = PropsPainel & PropsOpcoes;

const vistas = registroWidgets.flatMap((w) => [
  ...(w.Painel ? [{ nome: `${w.id} panel`, w, Vista: w.Painel as ComponentType<Props> }] : []),
  ...(w.Opcoes ? [{ nome: `${w.id} options`, w, Vista: w.Opcoes as ComponentType<Props> }] : []),
]);

describe.each([
  ['en', 'pt-BR'],
  ['pt-BR', 'en'],
] as const)('in %s', (lingua, outra) => {
  let alheios: string[] = [];
  beforeAll(() => {
    alheios = lingua === 'en' ? soDoIdioma(ptBR, en) : soDoIdioma(en, ptBR);
  });
  beforeEach(() => idioma(lingua));

  it(`no view shows a text only ${outra} has`, async () => {
    expect(alheios.length).toBeGreaterThan(100);
    const achados: string[] = [];
    for (const { nome, w, Vista } of vistas) {
      const config = { idioma: lingua, opcoesWidgets: { [w.id]: w.opcoesPadrao } };
      const m = await montar(
        h(Vista, { leitura: leituraVazia, opcoes: w.opcoesPadrao, config: config as never, mudar: () => {} }),
        config as never,
        { segredo_existe: () => false },
      );
      // The fake bridge's own refusal of a command it has no answer for is not the page's text.
      const texto = lido(m.el).replace(/comando ainda não disponível: \S+/g, '');
      for (const p of alheios) if (contem(texto, p)) achados.push(`${nome}: "${p}" in "${texto.slice(0, 200)}"`);
      m.desmontar();
    }
    expect(vistas.length).toBeGreaterThan(40);
    expect(achados).toEqual([]);
  });
});
