import { act } from 'preact/test-utils';
import { aplicarCoresSistema, corDoTexto, coresDoWidget, luminancia } from '../../../web/src/config/cores';
import { useConfig, type Configuracao, type SalvarConfig } from '../../../web/src/config/useConfig';
import { ErroDoComando } from '../../../web/src/ponte';
import { adiada, esperar, limparMontados, montar, prepararPonte } from './ajuda';

afterEach(limparMontados);

describe('colour maths', () => {
  it.each([
    ['#0078d4', 0.1819, '#000000'],
    ['#13704a', 0.1222, '#ffffff'],
    ['#4cc38a', 0.424, '#000000'],
    ['#000000', 0, '#ffffff'],
    ['#FFFFFF', 1, '#000000'],
  ])('%s has luminance %f and takes %s text', (cor, l, texto) => {
    expect(luminancia(cor)).toBeCloseTo(l, 3);
    expect(corDoTexto(cor)).toBe(texto);
  });

  it('switches from white to black text at the luminance 0.179129', () => {
    // Grey levels just under and over the switch point.
    const cinzas = Array.from({ length: 256 }, (_, i) => `#${i.toString(16).padStart(2, '0').repeat(3)}`);
    const primeiroPreto = cinzas.find((c) => corDoTexto(c) === '#000000')!;
    const anterior = cinzas[cinzas.indexOf(primeiroPreto) - 1];
    expect(luminancia(anterior)).toBeLessThanOrEqual(0.179129);
    expect(luminancia(primeiroPreto)).toBeGreaterThan(0.179129);
  });

  it.each([
    [{ claro: '#0078D4', escuro: '#99ebff', transparencia: true }, '#0078D4', '#99ebff', 'sim'],
    [{ claro: '#abc', escuro: '#99ebff' }, null, '#99ebff', 'nao'],
    [{ claro: '0078d4', escuro: 7 }, null, null, 'nao'],
    [{ claro: '#0078d4' }, '#0078d4', null, 'nao'],
    [null, null, null, 'nao'],
  ])('applies system colours %j', (cores, claro, escuro, transparencia) => {
    aplicarCoresSistema({ claro: '#111111', escuro: '#222222' });
    aplicarCoresSistema(cores as never);
    const s = document.documentElement.style;
    expect(s.getPropertyValue('--windows-claro') || null).toBe(claro);
    expect(s.getPropertyValue('--sobre-windows-claro') || null).toBe(claro ? corDoTexto(claro) : null);
    expect(s.getPropertyValue('--windows-escuro') || null).toBe(escuro);
    expect(s.getPropertyValue('--sobre-windows-escuro') || null).toBe(escuro ? corDoTexto(escuro) : null);
    expect(document.documentElement.getAttribute('data-transparencia')).toBe(transparencia);
  });

  it('gives a widget its own colour with the accent as fallback', () => {
    expect(coresDoWidget('clima')).toEqual({
      '--cor-widget': 'var(--cor-clima, var(--destaque))',
      '--sobre-cor-widget': 'var(--sobre-cor-clima, var(--sobre-destaque))',
    });
  });
});

describe('useConfig', () => {
  let atual: [Configuracao | null, SalvarConfig];
  function Vista() {
    atual = useConfig();
    return null;
  }

  it.each(['reply first', 'event first'])('keeps whichever of reply and event arrives last (%s)', async (ordem) => {
    const leitura = adiada();
    const ponte = prepararPonte({ comandos: { ler_config: () => leitura.promessa } });
    montar(<Vista />);
    const resposta = { tema: 'claro', origem: 'resposta' };
    const evento = { tema: 'escuro', origem: 'evento' };
    if (ordem === 'reply first') {
      leitura.resolver(resposta);
      await esperar();
      act(() => ponte.dispararEvento('config', evento));
    } else {
      act(() => ponte.dispararEvento('config', evento));
      leitura.resolver(resposta);
    }
    await esperar();
    const ultimo = ordem === 'reply first' ? evento : resposta;
    expect((atual[0] as { origem?: string } | null)?.origem).toBe(ultimo.origem);
    expect(document.documentElement.getAttribute('data-tema')).toBe(ultimo.tema);
  });

  it.each([
    [{ consentimentoRespondido: true }, true],
    [{ consentimentoRespondido: false }, false],
    [{}, false],
    [{ boasVindasConcluida: null, consentimentoRespondido: true }, true],
    [{ boasVindasConcluida: false, consentimentoRespondido: true }, false],
  ])('completes %j with boasVindasConcluida %s', async (registro, esperado) => {
    prepararPonte({ comandos: { ler_config: () => registro } });
    montar(<Vista />);
    await esperar();
    expect(atual[0]?.boasVindasConcluida).toBe(esperado);
  });

  it('marks the accent as windows when the record has none', async () => {
    prepararPonte({ comandos: { ler_config: () => ({ tema: 'sistema' }) } });
    document.documentElement.setAttribute('data-destaque', 'trelvo');
    montar(<Vista />);
    await esperar();
    expect(document.documentElement.getAttribute('data-destaque')).toBe('windows');
  });

  it('an optimistic save shows the record at once and, when refused, shows the saved one again', async () => {
    const salvar = adiada();
    const ponte = prepararPonte({
      comandos: { ler_config: () => ({ tema: 'escuro' }), salvar_config: () => salvar.promessa },
    });
    montar(<Vista />);
    await esperar();
    let falha: unknown;
    act(() => {
      atual[1]({ tema: 'claro' }).catch((e) => (falha = e));
    });
    expect(atual[0]?.tema).toBe('claro');
    expect(ponte.chamadasDe('salvar_config')).toEqual([{ config: { tema: 'claro' } }]);
    salvar.rejeitar('disco cheio');
    await esperar();
    expect(falha).toEqual(new ErroDoComando('disco cheio'));
    expect(atual[0]?.tema).toBe('escuro');
    expect(ponte.chamadasDe('widget_log')).toEqual([
      { widget: 'config', nivel: 'aviso', msg: 'salvar_config: disco cheio' },
    ]);
  });

  it('a non-optimistic save shows the record only after the back end accepted it', async () => {
    let recusar = true;
    prepararPonte({
      comandos: {
        ler_config: () => ({ tema: 'escuro' }),
        salvar_config: () => (recusar ? Promise.reject('não') : null),
      },
    });
    montar(<Vista />);
    await esperar();
    await act(async () => {
      await atual[1]({ tema: 'claro' }, { otimista: false }).catch(() => {});
    });
    expect(atual[0]?.tema).toBe('escuro');
    recusar = false;
    const p = atual[1]({ tema: 'claro' }, { otimista: false });
    expect(atual[0]?.tema).toBe('escuro');
    await act(async () => {
      await p;
    });
    expect(atual[0]?.tema).toBe('claro');
  });

  it('reads the record once per window, however many views use it, and all follow one event', async () => {
    const ponte = prepararPonte({ comandos: { ler_config: () => ({ tema: 'escuro' }) } });
    const vistos: (string | undefined)[] = [];
    function Outra() {
      vistos.push(useConfig()[0]?.tema as string | undefined);
      return null;
    }
    montar(
      <>
        <Vista />
        <Outra />
        <Outra />
      </>,
    );
    await esperar();
    act(() => ponte.dispararEvento('config', { tema: 'claro' }));
    await esperar();
    expect(ponte.chamadasDe('ler_config')).toHaveLength(1);
    expect([atual[0]?.tema, vistos.at(-1), vistos.at(-2)]).toEqual(['claro', 'claro', 'claro']);
    expect(document.documentElement.getAttribute('data-tema')).toBe('claro');
  });
});
