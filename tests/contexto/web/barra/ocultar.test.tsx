import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { larguraFisica } from '../../../../web/src/barra/largura';
import {
  entradasOcultar,
  mesclarCartao,
  regraOcultarBarra,
  type CartaoAberto,
  type EntradasOcultar,
} from '../../../../web/src/barra/ocultar';
import { limparMontados } from '../ajuda';
import { avancar, montarBarra } from './ajuda-barra';
import { linhasDoConsole } from '../preparo';

const nada = {
  coberta: false,
  ponteiroNaBorda: false,
  cartaoAberto: false,
  telaCheia: false,
  iniciarAberto: false,
  mostrarPelaBandeja: false,
  teclaWindows: false,
};

describe('regraOcultarBarra', () => {
  type Caso = [string, EntradasOcultar['modo'], Partial<typeof nada>, boolean];
  const casos: Caso[] = [
    ['never: shown', 'nunca', {}, false],
    ['never: covered still shown', 'nunca', { coberta: true }, false],
    ['never: full screen hides', 'nunca', { telaCheia: true }, true],
    [
      'never: tray and Windows key do not count',
      'nunca',
      { telaCheia: true, mostrarPelaBandeja: true, teclaWindows: true },
      true,
    ],
    ['always: hides', 'sempre', {}, true],
    ['always: pointer at the edge shows', 'sempre', { ponteiroNaBorda: true }, false],
    ['always: open panel shows', 'sempre', { cartaoAberto: true }, false],
    ['always: Start menu shows', 'sempre', { iniciarAberto: true }, false],
    ['always: tray shows', 'sempre', { mostrarPelaBandeja: true }, false],
    ['always: Windows key shows', 'sempre', { teclaWindows: true }, false],
    [
      'always: full screen wins over everything',
      'sempre',
      { telaCheia: true, ponteiroNaBorda: true, cartaoAberto: true },
      true,
    ],
    ['covering: not covered stays', 'cobrindo', {}, false],
    ['covering: covered hides', 'cobrindo', { coberta: true }, true],
    ['covering: covered with a panel open shows', 'cobrindo', { coberta: true, cartaoAberto: true }, false],
    ['covering: covered with the Windows key shows', 'cobrindo', { coberta: true, teclaWindows: true }, false],
  ];
  it.each(casos)('%s', (_n, modo, e, esperado) => {
    expect(regraOcultarBarra(entradasOcultar(modo, { ...nada, ...e }))).toBe(esperado);
  });

  it('the tray and the Windows key are false inputs in the mode "nunca"', () => {
    expect(entradasOcultar('nunca', { ...nada, mostrarPelaBandeja: true, teclaWindows: true })).toMatchObject({
      mostrarPelaBandeja: false,
      teclaWindowsAtiva: false,
    });
    expect(entradasOcultar('sempre', { ...nada, mostrarPelaBandeja: true, teclaWindows: true })).toMatchObject({
      mostrarPelaBandeja: true,
      teclaWindowsAtiva: true,
    });
  });
});

describe('mesclarCartao', () => {
  const c = (geracao: number, aberto: boolean): CartaoAberto => ({ geracao, aberto, esc: false, widget: null });
  it.each([
    ['newer generation wins', c(3, false), c(4, true), c(4, true)],
    ['older generation never wins', c(4, true), c(3, false), c(4, true)],
    ['same generation: a close wins', c(4, true), c(4, false), c(4, false)],
    ['same generation: a reopen is ignored', c(4, false), c(4, true), c(4, false)],
    ['same generation, same state: current kept', c(4, true), c(4, true), c(4, true)],
  ])('%s', (_n, atual, novo, esperado) => {
    expect(mesclarCartao(atual, novo)).toEqual(esperado);
  });
});

describe('floating width', () => {
  it.each([
    [611.3, 1.25, 767],
    [611.3, 1, 614],
    [100, 1.5, 153],
    [0, 2, 4],
  ])('%f CSS px at %f sends %i', (css, escala, fisico) => {
    expect(larguraFisica(css, escala)).toBe(fisico);
  });
});

describe('the bar applies the rule', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    limparMontados();
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  const ultima = (ponte: Awaited<ReturnType<typeof montarBarra>>['ponte']) =>
    ponte.chamadasDe('aplicar_ocultar_barra').at(-1);

  it('logs the inputs and sends the decision once the configuration is there', async () => {
    const b = await montarBarra({ esconderModo: 'sempre', widgets: [] });
    expect(ultima(b.ponte)).toEqual({ oculta: true, modo: 'sempre', ocultaSemTeclaWindows: true });
    const log = b.ponte.chamadasDe('widget_log').find((a) => String(a.msg).startsWith('barraOculta '));
    expect(log).toEqual({
      widget: 'barra',
      nivel: 'info',
      msg: 'barraOculta {"modo":"sempre","coberta":false,"ponteiroNaBorda":false,"cartaoAberto":false,"telaCheia":false,"iniciarAberto":false,"mostrarPelaBandeja":false,"teclaWindowsAtiva":false,"geracaoPainel":0,"oculta":true}',
    });
    // The same line goes to the page's console.
    expect(linhasDoConsole.map((l) => l.texto)).toContain(log!.msg);
  });

  it('"sempre": the Windows key keeps the bar shown until 400 ms after release, without a gap on a second press', async () => {
    const b = await montarBarra({ esconderModo: 'sempre', widgets: [] });
    await b.disparar('tecla-windows', { apertada: true });
    expect(ultima(b.ponte)).toEqual({ oculta: false, modo: 'sempre', ocultaSemTeclaWindows: true });
    await b.disparar('tecla-windows', { apertada: false });
    await avancar(399);
    expect(ultima(b.ponte)!.oculta).toBe(false);
    await b.disparar('tecla-windows', { apertada: true });
    await b.disparar('tecla-windows', { apertada: false });
    await avancar(300);
    expect(ultima(b.ponte)!.oculta).toBe(false);
    const antes = b.ponte.chamadasDe('aplicar_ocultar_barra').length;
    await avancar(100);
    expect(ultima(b.ponte)!.oculta).toBe(true);
    expect(
      b.ponte
        .chamadasDe('aplicar_ocultar_barra')
        .slice(antes - 1)
        .every((a) => a.ocultaSemTeclaWindows === true),
    ).toBe(true);
  });

  it('two tray requests 2 s apart keep the bar shown until 3 s after the second', async () => {
    const b = await montarBarra({ esconderModo: 'cobrindo', widgets: [] });
    await b.disparar('faixa-coberta', true);
    expect(ultima(b.ponte)!.oculta).toBe(true);
    await b.disparar('mostrar-barra', null);
    expect(ultima(b.ponte)!.oculta).toBe(false);
    await avancar(2000);
    await b.disparar('mostrar-barra', null);
    await avancar(2999);
    expect(ultima(b.ponte)!.oculta).toBe(false);
    await avancar(1);
    expect(ultima(b.ponte)!.oculta).toBe(true);
  });

  it('"nunca": tray and Windows key change nothing; full screen hides', async () => {
    const b = await montarBarra({ esconderModo: 'nunca', widgets: [] });
    await b.disparar('mostrar-barra', null);
    await b.disparar('tecla-windows', { apertada: true });
    expect(b.ponte.chamadasDe('aplicar_ocultar_barra').every((a) => a.oculta === false)).toBe(true);
    await b.disparar('tela-cheia', true);
    expect(ultima(b.ponte)).toEqual({ oculta: true, modo: 'nunca', ocultaSemTeclaWindows: true });
  });

  it('a panel opening shows a covered bar until the card closes; stale card states are ignored', async () => {
    const b = await montarBarra({ esconderModo: 'cobrindo', widgets: [] });
    await b.disparar('faixa-coberta', true);
    await b.disparar('cartao-aberto', { geracao: 2, aberto: true, esc: false, widget: 'relogio' });
    expect(ultima(b.ponte)!.oculta).toBe(false);
    await b.disparar('cartao-aberto', { geracao: 1, aberto: false, esc: false });
    expect(ultima(b.ponte)!.oculta).toBe(false);
    await b.disparar('cartao-aberto', { geracao: 2, aberto: false, esc: false });
    expect(ultima(b.ponte)!.oculta).toBe(true);
    await b.disparar('cartao-aberto', { geracao: 2, aberto: true, esc: false });
    expect(ultima(b.ponte)!.oculta).toBe(true);
  });

  it('the covered query is taken only when no event came first', async () => {
    let responder!: (v: unknown) => void;
    const b = await montarBarra(
      { esconderModo: 'cobrindo', widgets: [] },
      { faixa_coberta: () => new Promise((r) => (responder = r)) },
    );
    await b.disparar('faixa-coberta', false);
    responder(true);
    await avancar(0);
    expect(ultima(b.ponte)!.oculta).toBe(false);
  });

  it('full width sends 0 once; the floating form measures; leaving it sends 0 again', async () => {
    const b = await montarBarra({ formato: 'total', widgets: [] });
    expect(b.ponte.chamadasDe('largura_flutuante')).toEqual([{ largura: 0 }]);
    await b.disparar('config', { formato: 'total', widgets: [], tema: 'claro' });
    expect(b.ponte.chamadasDe('largura_flutuante')).toEqual([{ largura: 0 }]);
    await b.disparar('config', { formato: 'pilula', widgets: [] });
    await avancar(50);
    const medidas = b.ponte.chamadasDe('largura_flutuante').slice(1);
    expect(medidas.length).toBe(1);
    expect(medidas[0].largura).toBeGreaterThan(0);
    await b.disparar('config', { formato: 'total', widgets: [] });
    expect(b.ponte.chamadasDe('largura_flutuante').at(-1)).toEqual({ largura: 0 });
  });

  it('marks the document with the position and size', async () => {
    const b = await montarBarra({ posicao: 'base', tamanho: 'grande', widgets: [] });
    expect(document.documentElement.getAttribute('data-posicao')).toBe('base');
    expect(document.documentElement.getAttribute('data-tamanho')).toBe('grande');
    expect(b.el.querySelector('main.barra.total')?.getAttribute('aria-label')).toBe('Barra do Velunor');
  });
});
