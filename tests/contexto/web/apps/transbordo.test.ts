import { describe, expect, it } from 'vitest';
import type { EntradaPeca, PecaApp } from '../../../../web/src/apps/modelo';
import { pecasAVista, pecasEscondidas } from '../../../../web/src/apps/transbordo';

describe('pecasAVista', () => {
  // Pieces of at least 30 px with 2 px between them: 94 px hold 3 exactly (30 + 2 + 30 + 2 + 30).
  it.each([
    ['all fit', 3, 94, 3],
    ['one more than fits leaves room for the control beside two', 4, 94, 2],
    ['a pixel short of three', 3, 93, 1],
    ['no room at all: only the control', 5, 0, 0],
    ['a room narrower than the control', 5, -40, 0],
    ['nothing to show', 0, 94, 0],
    ['a room not measured yet shows everything', 9, Infinity, 9],
    ['a room that is not a number shows everything', 9, NaN, 9],
  ])('%s', (_, n, sala, esperado) => {
    expect(pecasAVista(n, sala, 30, 2)).toBe(esperado);
  });

  it('a minimum that is not known shows everything', () => {
    expect(pecasAVista(9, 94, 0, 2)).toBe(9);
  });
});

describe('pecasEscondidas', () => {
  const peca = (chave: string): PecaApp => ({ chave, nome: chave, icone: null, fixado: null, janelas: [] });
  const entradas: EntradaPeca[] = [
    { tipo: 'app', id: 'a', grupo: peca('a') },
    { tipo: 'grupo', id: 'g', nome: 'G', membros: [peca('b'), peca('c')] },
    { tipo: 'app', id: 'd', grupo: peca('d') },
  ];
  it.each([
    [0, ['a', 'b', 'c', 'd']],
    [1, ['b', 'c', 'd']],
    [2, ['d']],
    [3, []],
    [-1, ['a', 'b', 'c', 'd']],
  ])('from entry %i on, a group giving its members', (desde, chaves) => {
    expect(pecasEscondidas(entradas, desde).map((p) => p.chave)).toEqual(chaves);
  });
});
