import { avaliarExpressao } from '../../../../web/src/widgets/calculadora/logica-avaliar';
import {
  acaoDaTecla,
  apagarUltimo,
  avaliar,
  estadoInicial,
  formatarResultado,
  inserir,
  limpar,
  linhaExpressao,
  linhaResultado,
  resultadoParaEntrada,
  textoColado,
  usarResultado,
  type EntradaHistorico,
  type EstadoCalculadora,
} from '../../../../web/src/widgets/calculadora/logica';

describe('avaliarExpressao', () => {
  it.each([
    ['1+2*3', 7],
    ['(1+2)*3', 9],
    ['10-4-3', 3],
    ['64/4/2', 8],
    ['-2^2', -4],
    ['(-2)^2', 4],
    ['2^3^2', 512],
    ['2^-1', 0.5],
    ['2^-2', 0.25],
    ['50%', 0.5],
    ['200*10%', 20],
    ['100+10%', 100.1],
    ['1,5×2', 3],
    ['1.5*2', 3],
    ['0,1+0,2', 0.30000000000000004],
    ['.5+,5', 1],
    ['5.+1', 6],
    ['8÷2\u22121', 3],
    ['12 345', 12345],
    [' 1 +\t2\n', 3],
    ['--2', 2],
    ['+-+3', -3],
    ['0*-1', 0],
  ])('%s = %s', (texto, esperado) => {
    expect(avaliarExpressao(texto)).toBe(esperado);
  });

  it.each([
    [''],
    ['   '],
    ['2(3)'],
    ['1,000.5'],
    ['(1+2'],
    ['1+2)'],
    ['7/0'],
    ['0/0'],
    ['1/(1/0)'],
    ['(-8)^0.5'],
    ['1+'],
    ['*2'],
    ['.'],
    ['1..2'],
    ['2^'],
    ['abc'],
    ['10^400'],
  ])('%j has no result', (texto) => {
    expect(avaliarExpressao(texto)).toBeNull();
  });

  it('gives no result, without overflowing the stack, for deep nesting and long sign chains', () => {
    for (const texto of [
      '('.repeat(100_000) + '1' + ')'.repeat(100_000),
      '-'.repeat(50_000) + '1',
      '2^'.repeat(50_000) + '1',
      '('.repeat(100_000),
    ]) {
      expect(avaliarExpressao(texto)).toBeNull();
    }
  });

  it('still evaluates moderate nesting', () => {
    expect(avaliarExpressao('('.repeat(50) + '2' + ')'.repeat(50) + '*3')).toBe(6);
    expect(avaliarExpressao('-'.repeat(40) + '5')).toBe(5);
  });

  it('long flat sums are not nesting', () => {
    expect(avaliarExpressao(Array(20_000).fill('1').join('+'))).toBe(20_000);
  });
});

describe('formats', () => {
  it.each([
    [1234.5, 'pt-BR', '1.234,5'],
    [1234.5, 'en-US', '1,234.5'],
    [1 / 3, 'pt-BR', '0,3333333333'],
    [0.30000000000000004, 'pt-BR', '0,3'],
    [-4, 'en-US', '-4'],
  ])('formatarResultado(%s, %s) = %s', (n, locale, texto) => {
    expect(formatarResultado(n, locale)).toBe(texto);
  });

  it.each([
    [0.30000000000000004, '0.30000000000000004'],
    [1234567.25, '1234567.25'],
    [-0.5, '-0.5'],
    [1 / 3, '0.3333333333333333'],
  ])('resultadoParaEntrada(%s) = %s and reads back', (n, texto) => {
    expect(resultadoParaEntrada(n)).toBe(texto);
    expect(avaliarExpressao(texto)).toBe(n);
  });
});

describe('input state', () => {
  function teclar(teclas: string[], e: EstadoCalculadora = estadoInicial, hist: EntradaHistorico[] = []) {
    for (const k of teclas) {
      if (k === '=') {
        const r = avaliar(e, hist);
        if (r) {
          e = r.estado;
          hist = r.historico;
        }
      } else if (k === '⌫') e = apagarUltimo(e);
      else if (k === 'C') e = limpar();
      else e = inserir(e, k);
    }
    return { e, hist };
  }

  it('stores the expression as typed and puts the full-precision result back', () => {
    const { e, hist } = teclar(['0', ',', '1', '+', '0', ',', '2', '=']);
    expect(hist).toEqual([{ conta: '0,1+0,2', resultado: 0.30000000000000004 }]);
    expect(e).toEqual({ entrada: '0.30000000000000004', marca: '0,1+0,2' });
    expect(linhaExpressao(e)).toBe('0,1+0,2 =');
    expect(linhaResultado(e, 'pt-BR')).toBe('0,3');
  });

  it.each([
    ['4', '4'],
    ['(', '('],
    [',', ','],
    ['×', '5×'],
    ['%', '5%'],
  ])('after 2+3 =, key %s gives %s', (k, entrada) => {
    const { e } = teclar(['2', '+', '3', '=', k]);
    expect(e).toEqual({ entrada, marca: null });
  });

  it('does nothing on = right after an evaluation or without a result', () => {
    let r = teclar(['2', '+', '3', '=', '=']);
    expect(r.hist).toHaveLength(1);
    r = teclar(['7', '÷', '0', '=']);
    expect(r.hist).toHaveLength(0);
    expect(r.e).toEqual({ entrada: '7÷0', marca: null });
    expect(linhaResultado(r.e, 'pt-BR')).toBe('—');
    expect(linhaResultado(estadoInicial, 'pt-BR')).toBe('0');
  });

  it('keeps the last 20 calculations', () => {
    let hist: EntradaHistorico[] = Array.from({ length: 20 }, (_, i) => ({ conta: `${i}+0`, resultado: i }));
    hist = teclar(['9', '9', '='], estadoInicial, hist).hist;
    expect(hist).toHaveLength(20);
    expect(hist[0].conta).toBe('1+0');
    expect(hist[19]).toEqual({ conta: '99', resultado: 99 });
  });

  it('deletes, clears, and uses a history result', () => {
    expect(teclar(['1', '2', '⌫']).e).toEqual({ entrada: '1', marca: null });
    expect(teclar(['2', '+', '3', '=', '⌫']).e).toEqual({ entrada: '', marca: null });
    expect(teclar(['1', '2', 'C']).e).toEqual(estadoInicial);
    expect(usarResultado(0.25)).toEqual({ entrada: '0.25', marca: null });
  });

  it.each([
    ['12 345', '12 345'],
    ['  (1+2)×3 \n', '(1+2)×3'],
    ['palavra', null],
    ['1+x', null],
    ['   ', null],
  ])('paste %j -> %j', (texto, esperado) => {
    expect(textoColado(texto)).toBe(esperado);
  });

  it.each([
    [{ key: '=' }, false, { tipo: 'avaliar' }],
    [{ key: 'Enter' }, true, { tipo: 'avaliar' }],
    [{ key: 'Enter' }, false, null],
    [{ key: 'Backspace' }, false, { tipo: 'apagar' }],
    [{ key: 'Delete' }, false, { tipo: 'limpar' }],
    [{ key: '^' }, false, { tipo: 'inserir', texto: '^' }],
    [{ key: ')' }, false, { tipo: 'inserir', texto: ')' }],
    [{ key: '÷' }, false, { tipo: 'inserir', texto: '÷' }],
    [{ key: 'c', ctrlKey: true }, false, null],
    [{ key: '1', altKey: true }, false, null],
    [{ key: '1', isComposing: true }, false, null],
    [{ key: 'a' }, false, null],
    [{ key: 'ArrowLeft' }, true, null],
  ])('key %j (focus on root %s) -> %j', (tecla, raiz, acao) => {
    expect(acaoDaTecla(tecla, raiz)).toEqual(acao);
  });
});
