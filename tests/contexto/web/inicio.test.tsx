import { render } from 'preact';
import { act } from 'preact/test-utils';
import { iniciarPagina } from '../../../web/src/inicio';
import { esquecerTipoDaJanela, tipoDoRotulo } from '../../../web/src/raizes/tipo';
import { formatoAtual, idiomaAtual } from '../../../web/src/idioma';
import { adiada, esperar, prepararPonte } from './ajuda';

describe('page start-up', () => {
  let raiz: HTMLElement;
  beforeEach(() => {
    esquecerTipoDaJanela();
    document.documentElement.className = '';
    raiz = document.createElement('div');
    document.body.replaceChildren(raiz);
  });
  afterEach(() => {
    // Unmounted, not only detached: a panel's timers must not outlive the test's page.
    act(() => {
      render(null, raiz);
      raiz.remove();
    });
  });

  it.each([
    ['config', 'config'],
    ['painel', 'painel'],
    ['painel-3', 'painel'],
    ['main', 'barra'],
    ['configuracoes', 'barra'],
    ['janela-estranha', 'barra'],
  ] as const)('label %s is a %s window', (rotulo, tipo) => {
    expect(tipoDoRotulo(rotulo)).toBe(tipo);
  });

  it.each([
    ['config', 'janela-config', 'main.config'],
    ['painel-3', 'janela-painel', '.painel'],
    ['main', 'janela-barra', '.barra'],
    ['xyz', 'janela-barra', '.barra'],
  ])('routes %s to its view and marks the document', async (rotulo, classe, seletor) => {
    prepararPonte({
      rotulo,
      comandos: {
        ler_config: () => ({ idioma: 'pt-BR', widgets: [] }),
        idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }),
        cores_sistema: () => ({ claro: '#005a9e', escuro: '#99ebff', transparencia: true }),
        painel_abertura: () => ({ widget: 'atalhos-do-windows', menuApp: null }),
      },
    });
    act(() => iniciarPagina(raiz));
    expect(document.documentElement.classList.contains(classe)).toBe(true);
    await esperar();
    expect(raiz.querySelector(seletor)).not.toBeNull();
    expect(document.documentElement.getAttribute('data-transparencia')).toBe('sim');
  });

  it('renders nothing until both the configuration and the language have answered', async () => {
    const config = adiada();
    const idioma = adiada();
    prepararPonte({
      comandos: { ler_config: () => config.promessa, idioma_windows: () => idioma.promessa, cores_sistema: () => ({}) },
    });
    act(() => iniciarPagina(raiz));
    await esperar();
    expect(raiz.innerHTML).toBe('');
    config.resolver({ widgets: [] });
    await esperar();
    expect(raiz.innerHTML).toBe('');
    idioma.resolver({ interface: 'en-US', formato: 'en-GB' });
    await esperar();
    expect(raiz.querySelector('.barra')).not.toBeNull();
    expect([idiomaAtual(), formatoAtual(), document.documentElement.lang]).toEqual(['en', 'en-GB', 'en']);
  });

  // The start's critical path: both requests leave with the page's start, and the view is built as
  // soon as both have answered, without waiting for a frame (nor for a frame between them).
  it('asks the configuration and the language at once and builds the view on their answers', async () => {
    const config = adiada();
    const idioma = adiada();
    const ponte = prepararPonte({
      comandos: { ler_config: () => config.promessa, idioma_windows: () => idioma.promessa, cores_sistema: () => ({}) },
    });
    iniciarPagina(raiz);
    expect(ponte.chamadas.map((c) => c.comando)).toEqual(['cores_sistema', 'ler_config', 'idioma_windows']);
    const soPromessas = async () => {
      for (let i = 0; i < 10; i++) await Promise.resolve();
    };
    idioma.resolver({ interface: 'pt-BR', formato: 'pt-BR' });
    await soPromessas();
    expect(raiz.innerHTML).toBe('');
    config.resolver({ idioma: 'pt-BR', widgets: [] });
    await soPromessas();
    expect(raiz.querySelector('.barra')).not.toBeNull();
  });

  it('a configuration that fails to load leaves the window empty until the back end sends one', async () => {
    const ponte = prepararPonte({
      comandos: { ler_config: () => Promise.reject('sem disco'), idioma_windows: () => ({ interface: 'en-US' }) },
    });
    act(() => iniciarPagina(raiz));
    await esperar();
    expect(raiz.innerHTML).toBe('');
    act(() => ponte.dispararEvento('config', { idioma: 'sistema', widgets: [] }));
    await vi.waitFor(() => expect(raiz.querySelector('.barra')).not.toBeNull());
    expect(idiomaAtual()).toBe('en');
  });

  it('falls back to Portuguese when Windows does not say its language', async () => {
    prepararPonte({
      comandos: { ler_config: () => ({ idioma: 'sistema' }), idioma_windows: () => Promise.reject('falhou') },
    });
    act(() => iniciarPagina(raiz));
    await esperar();
    expect(raiz.querySelector('.barra')).not.toBeNull();
    expect([idiomaAtual(), formatoAtual()]).toEqual(['pt-BR', 'pt-BR']);
    // cores_sistema has no handler here: treated as no system colours.
    expect(document.documentElement.getAttribute('data-transparencia')).toBe('nao');
  });

  it('rebuilds the view when the interface language changes', async () => {
    const ponte = prepararPonte({
      rotulo: 'config',
      comandos: { ler_config: () => ({ idioma: 'pt-BR' }), idioma_windows: () => ({ interface: 'pt-BR' }) },
    });
    act(() => iniciarPagina(raiz));
    await esperar();
    const antes = raiz.querySelector('main');
    expect(antes?.textContent).toContain('Passo 1 de 4');
    act(() => ponte.dispararEvento('config', { idioma: 'en' }));
    await esperar();
    const depois = raiz.querySelector('main');
    expect(depois).not.toBe(antes);
    expect(depois?.textContent).toContain('Step 1 of 4');
  });

  // A page closed with its view still at work may outlive its window in the shared web process:
  // a closing window's view comes down while its page still runs.
  it.each([
    ['painel-3', true, '.painel'],
    ['config', true, 'main.config'],
    ['main', false, '.barra'],
  ])('%s: the close takes the view down before it answers: %s', async (rotulo, desmonta, seletor) => {
    prepararPonte({
      rotulo,
      comandos: {
        ler_config: () => ({ idioma: 'pt-BR', widgets: [] }),
        idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }),
        painel_abertura: () => ({ widget: 'atalhos-do-windows', menuApp: null }),
      },
    });
    act(() => iniciarPagina(raiz));
    await esperar();
    expect(raiz.querySelector(seletor)).not.toBeNull();
    await act(() => window.__trelvo_descarregar?.());
    expect(raiz.querySelector(seletor) === null).toBe(desmonta);
  });

  it('keeps the browser menu for text fields only', () => {
    prepararPonte({ comandos: { ler_config: () => new Promise(() => {}), idioma_windows: () => ({}) } });
    act(() => iniciarPagina(raiz));
    raiz.innerHTML = '<input id="a"><div contenteditable="true"><b id="b">x</b></div><button id="c">x</button>';
    const casos: [string, boolean][] = [
      ['#a', false],
      ['#b', false],
      ['#c', true],
    ];
    for (const [sel, impedido] of casos) {
      const ev = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      raiz.querySelector(sel)!.dispatchEvent(ev);
      expect([sel, ev.defaultPrevented]).toEqual([sel, impedido]);
    }
  });
});
