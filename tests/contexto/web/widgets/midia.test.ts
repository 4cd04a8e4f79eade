import { estimarPosicao, fracaoDaPosicao, type MidiaAgora } from '../../../../web/src/widgets/midia/logica';

const faixa = (m: Partial<MidiaAgora>): MidiaAgora => ({
  titulo: 'Canção',
  artista: 'Banda',
  album: '',
  app: 'VLC',
  tocando: true,
  capa: null,
  posicao: 119,
  duracao: 185,
  podeVoltar: true,
  podeAvancar: true,
  ...m,
});

describe('media position', () => {
  it('estimates the position while playing, never past the end, and not without numbers', () => {
    const lido = 1_000_000;
    expect(estimarPosicao(faixa({}), lido, lido + 4_000)).toBe(123);
    expect(estimarPosicao(faixa({ tocando: false }), lido, lido + 4_000)).toBe(119);
    // Polling stalled for ten minutes: the estimate stops at the item's end.
    expect(estimarPosicao(faixa({}), lido, lido + 600_000)).toBe(185);
    expect(estimarPosicao(faixa({ posicao: null }), lido, lido)).toBeNull();
    expect(estimarPosicao(faixa({ duracao: null }), lido, lido)).toBeNull();
    expect([fracaoDaPosicao(37, 185), fracaoDaPosicao(0, 0), fracaoDaPosicao(null, 185)]).toEqual([0.2, null, null]);
  });
});
