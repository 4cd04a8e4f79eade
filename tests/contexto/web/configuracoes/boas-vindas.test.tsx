// The welcome: starting step, what each step saves, and the suggested widgets on finishing.
import { act } from 'preact/test-utils';
import { BoasVindas, ajustesParaSalvar } from '../../../../web/src/configuracoes';
import { aplicarIdioma } from '../../../../web/src/idioma';
import { trocarFontesDeCidades } from '../../../../web/src/cidades';
import type { Configuracao } from '../../../../web/src/config/tipos';
import { adiada, esperar, limparMontados, montar, prepararPonte } from '../ajuda';

const automaticos = ['relogio', 'clima', 'midia', 'desempenho', 'notas'];

function ponte(
  lido: Configuracao = {},
  salvar: (a: Record<string, unknown>) => unknown = () => null,
  barraPresente: () => unknown = () => true,
) {
  return prepararPonte({
    rotulo: 'config',
    comandos: {
      ler_config: () => lido,
      salvar_boas_vindas: (a) => salvar(a),
      barra_windows_presente: () => barraPresente(),
    },
  });
}

beforeEach(() => {
  trocarFontesDeCidades({
    municipios: async () => [['Curitiba', 'PR', -25.4296, -49.2713]],
    mundo: async () => [],
  });
});
afterEach(() => {
  limparMontados();
  trocarFontesDeCidades();
});

const botao = (texto: string) =>
  [...document.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent === texto) ?? null;
const clicar = async (texto: string) => {
  act(() => botao(texto)!.click());
  await esperar();
};
const titulo = () => document.querySelector('h1')?.textContent;
const passo = () => document.querySelector('header .nota')?.textContent;

describe('welcome', () => {
  it.each<[string, Configuracao, string, string, string | null]>([
    ['a first start', { consentimentoRespondido: false }, 'Passo 1 de 4', 'Boas-vindas ao Velunor', null],
    [
      'an answered taskbar question',
      { consentimentoRespondido: true, barraWindows: 'auto' },
      'Passo 2 de 4',
      'Ajuste a barra',
      'auto',
    ],
  ])('%s opens at %s', async (_, config, linha, t, modo) => {
    ponte();
    montar(<BoasVindas config={config} />);
    expect([passo(), titulo()]).toEqual([linha, t]);
    expect(document.activeElement?.tagName).toBe('H1');
    if (modo) await clicar('Voltar');
    const marcado = document.querySelector<HTMLInputElement>('input[name="barra-windows"]:checked');
    expect(marcado?.value ?? null).toBe(modo);
    expect(botao('Continuar')!.disabled).toBe(modo === null);
  });

  it('saves the taskbar mode on going on, each size change at once, and the city on going on', async () => {
    const p = ponte();
    montar(<BoasVindas config={{ consentimentoRespondido: false, tamanho: 'media' }} />);
    act(() => document.querySelector<HTMLInputElement>('input[value="oculta"]')!.click());
    await clicar('Continuar');
    expect(titulo()).toBe('Ajuste a barra');
    await clicar('Grande');
    expect([passo(), titulo()]).toEqual(['Passo 2 de 4', 'Ajuste a barra']);
    await clicar('Continuar');
    expect(botao('Continuar')!.disabled).toBe(true);
    const campo = document.querySelector<HTMLInputElement>('.cidade input')!;
    await act(async () => {
      campo.value = 'curi';
      campo.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await esperar();
    await clicar('Curitiba, PR, Brasil');
    expect(document.querySelector('.cidade-atual')?.textContent).toBe('Curitiba, PR, Brasil');
    await clicar('Continuar');
    expect(titulo()).toBe('Como usar a barra');
    expect(p.chamadasDe('salvar_boas_vindas')).toEqual([
      { ajustes: { barraWindows: 'oculta' } },
      { ajustes: { tamanho: 'grande' } },
      { ajustes: { cidade: { nome: 'Curitiba', pais: 'BR', uf: 'PR', latitude: -25.4296, longitude: -49.2713 } } },
    ]);
  });

  it('going on past the city shown keeps it: nothing to save', async () => {
    const p = ponte();
    const cidade = { nome: 'São Paulo', pais: 'BR', uf: 'SP', latitude: -23.55, longitude: -46.63 };
    montar(<BoasVindas config={{ consentimentoRespondido: true, barraWindows: 'manter', cidade }} />);
    await clicar('Continuar');
    expect(document.querySelector('.cidade-atual')?.textContent).toBe('São Paulo, SP, Brasil');
    expect(botao('Continuar')!.disabled).toBe(false);
    await clicar('Continuar');
    expect(titulo()).toBe('Como usar a barra');
    expect(p.chamadasDe('salvar_boas_vindas')).toEqual([]);
  });

  it('skipping the city saves nothing and forgets the choice', async () => {
    const p = ponte();
    montar(<BoasVindas config={{ consentimentoRespondido: true, barraWindows: 'manter' }} />);
    await clicar('Continuar');
    expect(botao('Pular')).not.toBeNull();
    await clicar('Pular');
    expect(titulo()).toBe('Como usar a barra');
    expect(botao('Pular')).toBeNull();
    expect(p.chamadasDe('salvar_boas_vindas')).toEqual([]);
  });

  it("a save refused as over the limit says so in its own words, not the back end's", async () => {
    ponte({ widgets: automaticos, tamanho: 'media', larguraMonitorBoasVindas: 1380 }, () =>
      Promise.reject({ texto: 'grande demais, em outras palavras', tipo: 'limite' }),
    );
    montar(<BoasVindas config={{ consentimentoRespondido: true, barraWindows: 'manter' }} />);
    await clicar('Continuar');
    await clicar('Pular');
    await clicar('Concluir');
    expect(document.querySelector('[role="alert"]')?.textContent).toBe(
      'Não foi possível salvar: as configurações passariam de 8 MiB, o maior tamanho que a barra lê; nada foi gravado (apague ou encurte notas ou listas longas)',
    );
  });

  it('a failed save keeps the step, shows the error and frees the buttons; finishing again reads the record again', async () => {
    let falhar = true;
    const p = ponte({ widgets: automaticos, tamanho: 'media', larguraMonitorBoasVindas: 1380 }, () =>
      falhar ? Promise.reject('sem disco') : null,
    );
    montar(<BoasVindas config={{ consentimentoRespondido: true, barraWindows: 'manter' }} />);
    await clicar('Continuar');
    await clicar('Pular');
    await clicar('Concluir');
    expect(titulo()).toBe('Como usar a barra');
    expect(document.querySelector('[role="alert"]')?.textContent).toBe('Não foi possível salvar: sem disco');
    expect(botao('Concluir')!.disabled).toBe(false);
    falhar = false;
    await clicar('Concluir');
    expect(p.chamadasDe('ler_config')).toHaveLength(2);
    expect(document.querySelector('[role="alert"]')).toBeNull();
    expect(p.chamadasDe('salvar_boas_vindas').at(-1)).toEqual({
      ajustes: { concluir: true, widgetsSugeridos: ['relogio', 'clima', 'notas'] },
    });
  });

  it('is busy while a save runs', async () => {
    const salvo = adiada();
    ponte({}, () => salvo.promessa);
    montar(<BoasVindas config={{ consentimentoRespondido: false }} />);
    act(() => document.querySelector<HTMLInputElement>('input[value="oculta"]')!.click());
    act(() => botao('Continuar')!.click());
    await esperar();
    expect(document.querySelector('fieldset')!.disabled).toBe(true);
    expect(botao('Continuar')!.disabled).toBe(true);
    salvo.resolver(null);
    await esperar();
    expect(titulo()).toBe('Ajuste a barra');
  });
});

describe('taskbar question with no other panel on screen', () => {
  it.each<['pt-BR' | 'en', string, string]>([
    ['pt-BR', 'Não há outro painel ou doca na tela: não há o que esconder.', 'Continuar'],
    ['en', 'There is no other panel or dock on screen: there is nothing to hide.', 'Continue'],
  ])(
    'shows the modes as not applicable, saying why, and goes on keeping things as they are (%s)',
    async (idioma, texto, continuar) => {
      if (__TRELVO_SISTEMA__ !== 'linux') return;
      let presente = false;
      const p = ponte(
        {},
        () => null,
        () => presente,
      );
      aplicarIdioma({ idioma, formato: idioma, segundos: false });
      montar(<BoasVindas config={{ consentimentoRespondido: false }} />);
      await esperar();
      const modos = [...document.querySelectorAll<HTMLInputElement>('input[name="barra-windows"]')];
      expect(modos.map((m) => [m.value, m.disabled])).toEqual([
        ['manter', true],
        ['auto', true],
        ['oculta', true],
      ]);
      // What going on keeps is shown chosen, as Settings shows it afterwards.
      expect(modos.filter((m) => m.checked).map((m) => m.value)).toEqual(['manter']);
      expect(document.querySelector('.boas-vindas-conteudo .nota')?.textContent).toBe(texto);
      expect(botao(continuar)!.disabled).toBe(false);
      await clicar(continuar);
      expect(p.chamadasDe('salvar_boas_vindas')).toEqual([{ ajustes: { barraWindows: 'manter' } }]);
    },
  );

  it('offers the modes again when a panel is on screen', async () => {
    ponte(
      {},
      () => null,
      () => true,
    );
    montar(<BoasVindas config={{ consentimentoRespondido: false }} />);
    await esperar();
    const modos = [...document.querySelectorAll<HTMLInputElement>('input[name="barra-windows"]')];
    expect(modos.every((m) => !m.checked)).toBe(true);
    // Linux's other panels have no auto-hide: that mode is shown, not offered, and says why.
    const linux = __TRELVO_SISTEMA__ === 'linux';
    expect(modos.map((m) => [m.value, m.disabled])).toEqual([
      ['manter', false],
      ['auto', linux],
      ['oculta', false],
    ]);
    expect(modos[1].closest('label')?.querySelector('small')?.textContent).toBe(
      linux
        ? 'Indisponível aqui: os outros painéis não se ocultam sozinhos. Escolha Ocultar ou Manter.'
        : 'Aparece quando o mouse encosta na borda.',
    );
    expect(botao('Continuar')!.disabled).toBe(true);
    expect(document.querySelector('.boas-vindas-conteudo .nota')?.textContent).toBe(
      'Ela volta ao normal quando você fecha o Velunor. Dá para mudar depois.',
    );
  });
});

describe('finishing arguments', () => {
  it.each<[string, Configuracao, Record<string, unknown>]>([
    [
      '1600 px, medium bar',
      { widgets: automaticos, tamanho: 'media', larguraMonitorBoasVindas: 1600 },
      { concluir: true, widgetsSugeridos: ['relogio', 'clima', 'desempenho', 'notas'] },
    ],
    [
      '1380 px, medium bar',
      { widgets: automaticos, tamanho: 'media', larguraMonitorBoasVindas: 1380 },
      { concluir: true, widgetsSugeridos: ['relogio', 'clima', 'notas'] },
    ],
    [
      '1720 px, medium bar',
      { widgets: automaticos, tamanho: 'media', larguraMonitorBoasVindas: 1720 },
      { concluir: true, widgetsSugeridos: automaticos },
    ],
    [
      'no size recorded',
      { widgets: automaticos, larguraMonitorBoasVindas: 1600 },
      { concluir: true, widgetsSugeridos: ['relogio', 'clima', 'desempenho', 'notas'] },
    ],
    ['no recorded width', { widgets: automaticos, tamanho: 'media' }, { concluir: true }],
  ])('%s', async (_, lido, esperado) => {
    ponte(lido);
    expect(await ajustesParaSalvar({ concluir: true })).toEqual(esperado);
  });

  it.each([[{ posicao: 'base' as const }], [{ tamanho: 'pequena' as const }], [{ barraWindows: 'auto' as const }]])(
    '%j goes alone',
    async (a) => {
      const p = ponte();
      expect(await ajustesParaSalvar(a)).toEqual(a);
      expect(p.chamadasDe('ler_config')).toEqual([]);
    },
  );
});
