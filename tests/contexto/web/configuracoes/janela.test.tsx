// The settings window: first tab, saving, the widget list and its moves.
import { act } from 'preact/test-utils';
import { JanelaConfig, ListaWidgets, moverNaLista, primeiraAba } from '../../../../web/src/configuracoes';
import { aplicarIdioma } from '../../../../web/src/idioma';
import { doSistema } from '../../../../web/src/idioma/textos/sistema';
import type { Configuracao } from '../../../../web/src/config/tipos';
import { trocarFontesDeCidades } from '../../../../web/src/cidades';
import type { DefinicaoWidget } from '../../../../web/src/registro/tipos';
import { esperar, limparMontados, montar, prepararPonte } from '../ajuda';
import { carregarEditores, carregarPaineis } from '../../../../web/src/widgets';

// The panels' and options editors' code is in before the views show, as in a window that waited.
beforeAll(async () => {
  await carregarPaineis();
  await carregarEditores();
});

const base: Configuracao = {
  idioma: 'pt-BR',
  boasVindasConcluida: true,
  widgets: ['analogico'],
  posicao: 'topo',
  barraWindows: 'oculta',
};

function ponte(
  config: Configuracao = base,
  salvar: (c: Configuracao) => unknown = () => null,
  barraPresente: () => unknown = () => true,
  estadoBarra: () => unknown = () => ({ fixados: [], janelas: [], falta: null }),
  limites: () => unknown = () => ({ outrosPaineis: null, inicioComASessao: null }),
) {
  const salvos: Configuracao[] = [];
  const p = prepararPonte({
    rotulo: 'config',
    comandos: {
      ler_config: () => config,
      salvar_config: (a) => {
        salvos.push(a.config as Configuracao);
        return salvar(a.config as Configuracao);
      },
      atualizacao_disponivel: () => null,
      barra_windows_presente: barraPresente,
      estado_barra: estadoBarra,
      limites_da_sessao: limites,
      sair: () => null,
    },
  });
  return { p, salvos };
}

beforeEach(() => {
  localStorage.clear();
  delete window.__TRELVO_CONFIG_CIDADE__;
  trocarFontesDeCidades({ municipios: async () => [], mundo: async () => [] });
});
afterEach(() => {
  limparMontados();
  trocarFontesDeCidades();
});

const aba = () => document.querySelector('.config-nav .ativa')?.getAttribute('data-aba');

describe('first tab', () => {
  it.each<[string, string | null, boolean, string]>([
    ['nothing stored', null, false, 'formato'],
    ['a stored tab', 'conteudo', false, 'conteudo'],
    ['a stored id that is no tab', 'nada', false, 'formato'],
    ['a city request wins over the stored tab', 'visual', true, 'cidade'],
  ])('%s', (_, guardada, cidade, esperada) => {
    if (guardada) localStorage.setItem('velunor.config.aba', guardada);
    if (cidade) window.__TRELVO_CONFIG_CIDADE__ = true;
    expect(primeiraAba()).toBe(esperada);
  });

  it('is the first tab when local storage throws', () => {
    const espiao = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('negado');
    });
    try {
      expect(primeiraAba()).toBe('formato');
    } finally {
      espiao.mockRestore();
    }
  });

  it('follows a city request while open, remembers it and clears the global', async () => {
    ponte();
    montar(<JanelaConfig />);
    await esperar();
    expect(aba()).toBe('formato');
    window.__TRELVO_CONFIG_CIDADE__ = true;
    act(() => {
      window.dispatchEvent(new Event('config-cidade'));
    });
    expect(aba()).toBe('cidade');
    expect(window.__TRELVO_CONFIG_CIDADE__).toBeUndefined();
    expect(localStorage.getItem('velunor.config.aba')).toBe('cidade');
  });

  it.each([
    ['formato', 'ArrowUp', 'ajuda'],
    ['ajuda', 'ArrowDown', 'formato'],
    ['visual', 'Home', 'formato'],
    ['visual', 'End', 'ajuda'],
    ['visual', 'ArrowDown', 'conteudo'],
  ])('on %s, %s selects %s and focuses it', async (de, tecla, para) => {
    localStorage.setItem('velunor.config.aba', de);
    ponte();
    montar(<JanelaConfig />);
    await esperar();
    const nav = document.querySelector('.config-nav')!;
    act(() => {
      nav.dispatchEvent(new KeyboardEvent('keydown', { key: tecla, bubbles: true, cancelable: true }));
    });
    expect(aba()).toBe(para);
    expect((document.activeElement as HTMLElement).dataset.aba).toBe(para);
    expect(document.querySelector('.config-miolo h1')?.textContent).toBe(
      document.querySelector('.config-nav .ativa')?.textContent,
    );
  });

  it('shows the welcome alone until it is finished', async () => {
    ponte({ idioma: 'pt-BR', consentimentoRespondido: false });
    montar(<JanelaConfig />);
    await esperar();
    expect(document.querySelector('main')?.className).toBe('config config-boas-vindas');
    expect(document.querySelector('.config-nav')).toBeNull();
  });
});

describe('taskbar mode', () => {
  const seletor = () => document.querySelector<HTMLSelectElement>('.config-miolo select');
  const descricao = () => seletor()?.closest('.item')?.querySelector('.item-texto small')?.textContent;

  it.each<['pt-BR' | 'en', 'pt' | 'en', string]>([
    ['pt-BR', 'pt', 'Não há outro painel ou doca na tela: não há o que esconder.'],
    ['en', 'en', 'There is no other panel or dock on screen: there is nothing to hide.'],
  ])('with nothing to act on is shown as not applicable, saying why (%s)', async (idioma, lingua, texto) => {
    ponte(
      { ...base, idioma },
      () => null,
      () => false,
    );
    aplicarIdioma({ idioma, formato: idioma, segundos: false });
    montar(<JanelaConfig />);
    await esperar();
    expect(seletor()?.disabled).toBe(true);
    expect(descricao()).toBe(doSistema('config.barra.windowsAusente', lingua));
    if (__TRELVO_SISTEMA__ === 'linux') expect(descricao()).toBe(texto);
  });

  it.each<['pt-BR' | 'en', string]>([
    ['pt-BR', 'Indisponível aqui: os outros painéis não se ocultam sozinhos. Escolha Ocultar ou Manter.'],
    ['en', "Not available here: the other panels can't hide by themselves. Choose Hide or Keep."],
  ])('on Linux offers no auto-hide and says why where it was chosen (%s)', async (idioma, texto) => {
    if (__TRELVO_SISTEMA__ !== 'linux') return;
    ponte({ ...base, idioma, barraWindows: 'auto' });
    aplicarIdioma({ idioma, formato: idioma, segundos: false });
    montar(<JanelaConfig />);
    await esperar();
    const opcoes = [...(seletor()?.options ?? [])];
    expect(opcoes.map((o) => [o.value, o.disabled])).toEqual([
      ['manter', false],
      ['auto', true],
      ['oculta', false],
    ]);
    expect(descricao()).toBe(texto);
  });

  // The tray icon lives in the notification area of those panels: hiding them takes it away, so the
  // choice says so and where the settings stay.
  it.each<['pt-BR' | 'en', string]>([
    [
      'pt-BR',
      'A área de notificação desses painéis some com eles, e com ela o ícone do Velunor: as configurações continuam no clique direito sobre os widgets da barra.',
    ],
    [
      'en',
      "Those panels' notification area hides with them, and Velunor's icon with it: the settings stay a right click away on the bar's widgets.",
    ],
  ])('on Linux, hiding the other panels says the tray icon goes with them (%s)', async (idioma, texto) => {
    if (__TRELVO_SISTEMA__ !== 'linux') return;
    ponte({ ...base, idioma, barraWindows: 'oculta' });
    aplicarIdioma({ idioma, formato: idioma, segundos: false });
    montar(<JanelaConfig />);
    await esperar();
    const nota = () => seletor()?.closest('.item')?.querySelector('.item-nota')?.textContent;
    expect(nota()).toBe(texto);
    act(() => {
      seletor()!.value = 'manter';
      seletor()!.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await esperar();
    expect(nota()).toBeUndefined();
  });

  // Where the compositor keeps other programs' panels out of reach, the setting says which and why.
  it.each<[string, boolean, 'pt-BR' | 'en', string]>([
    [
      'sway',
      false,
      'pt-BR',
      'Não há barra do sway (swaybar) na tela. Outros painéis, como o waybar, não podem ser ocultados: o sway não deixa um programa esconder o painel de outro.',
    ],
    [
      'sway',
      false,
      'en',
      "There is no sway bar (swaybar) on screen. Other panels, such as waybar, can't be hidden: sway doesn't let one program hide another program's panel.",
    ],
    [
      'sway',
      true,
      'en',
      "Only sway's own bars (swaybar) are hidden: sway doesn't let one program hide another program's panel, such as waybar.",
    ],
    [
      'wayland',
      false,
      'pt-BR',
      'Os painéis de outros programas não podem ser ocultados: nesta sessão Wayland o compositor não deixa um programa esconder o painel de outro.',
    ],
    [
      'wayland',
      false,
      'en',
      "Other programs' panels can't be hidden: in this Wayland session the compositor doesn't let one program hide another program's panel.",
    ],
  ])(
    "under %s (another panel: %s) says what can't be hidden and why (%s)",
    async (paineis, presente, idioma, texto) => {
      ponte(
        { ...base, idioma },
        () => null,
        () => presente,
        undefined,
        () => ({ outrosPaineis: paineis, inicioComASessao: null }),
      );
      aplicarIdioma({ idioma, formato: idioma, segundos: false });
      montar(<JanelaConfig />);
      await esperar();
      expect(seletor()?.disabled).toBe(!presente);
      expect(descricao()).toContain(texto);
    },
  );

  it('with another panel on screen offers the modes and describes the chosen one', async () => {
    ponte();
    montar(<JanelaConfig />);
    await esperar();
    expect(seletor()?.disabled).toBe(false);
    expect(descricao()).toBe('Some enquanto o Velunor estiver aberto.');
  });
});

// While the bar's GNOME Shell extension is not running, every tab says it still needs enabling, how
// (the command, the Extensions app), and that a fresh install loads only after a new login.
describe('GNOME extension notice', () => {
  const aviso = () => document.querySelector('.config-miolo .aviso-janelas');
  it.each<['pt-BR' | 'en', string, string, string]>([
    ['pt-BR', 'extensao-gnome', 'A extensão do GNOME ainda precisa ser ativada', 'Se ela acabou de ser instalada'],
    ['en', 'extensao-gnome', 'The GNOME extension still needs enabling', 'If it was just installed'],
    [
      'pt-BR',
      'extensao-gnome-nova',
      'A extensão do GNOME ainda precisa ser ativada',
      'acabou de ser instalada para você',
    ],
    ['en', 'extensao-gnome-nova', 'The GNOME extension still needs enabling', 'was just installed for you'],
  ])('%s, %s: says how to enable it on every tab', async (idioma, falta, titulo, trecho) => {
    localStorage.setItem('velunor.config.aba', 'visual');
    ponte({ ...base, idioma }, undefined, undefined, () => ({ fixados: [], janelas: [], falta }));
    aplicarIdioma({ idioma, formato: idioma, segundos: false });
    montar(<JanelaConfig />);
    await esperar();
    expect(aviso()?.querySelector('.item-titulo')?.textContent).toBe(titulo);
    const texto = aviso()?.querySelector('.item-texto small')?.textContent ?? '';
    expect(texto).toContain(trecho);
    expect(aviso()?.querySelector('code')?.textContent).toBe('gnome-extensions enable janelas-da-barra@trelvo');
    act(() => document.querySelector<HTMLElement>('[data-aba="ajuda"]')!.click());
    expect(aviso()).not.toBeNull();
  });

  it('is not there while nothing is missing, and goes once the extension serves', async () => {
    const { p } = ponte();
    montar(<JanelaConfig />);
    await esperar();
    expect(aviso()).toBeNull();
    act(() => p.dispararEvento('estado-barra', { fixados: [], janelas: [], falta: 'extensao-gnome' }));
    await esperar();
    expect(aviso()).not.toBeNull();
    act(() => p.dispararEvento('estado-barra', { fixados: [], janelas: [], falta: null }));
    await esperar();
    expect(aviso()).toBeNull();
  });
});

describe('glass', () => {
  const descricao = () =>
    [...document.querySelectorAll('.item')]
      .find((i) => i.querySelector('.item-titulo')?.textContent === 'Vidro')
      ?.querySelector('.item-texto small')?.textContent;
  const aviso = doSistema('config.aparencia.vidroSemTransparencia', 'pt');

  it.each<[string, unknown, boolean | undefined, boolean]>([
    ['no compositor draws it', { claro: '#0078d4', escuro: '#4cc2ff', transparencia: false }, true, true],
    ['drawn', { claro: '#0078d4', escuro: '#4cc2ff', transparencia: true }, true, false],
    ['colours unreadable: nothing known', null, true, false],
    ['glass turned off', { claro: '#0078d4', escuro: '#4cc2ff', transparencia: false }, false, false],
  ])('says why it is not drawn only when the system said so: %s', async (_, cores, vidro, diz) => {
    localStorage.setItem('velunor.config.aba', 'visual');
    const p = prepararPonte({
      rotulo: 'config',
      comandos: {
        ler_config: () => ({ ...base, vidro }),
        salvar_config: () => null,
        atualizacao_disponivel: () => null,
        barra_windows_presente: () => true,
        cores_sistema: () => cores,
      },
    });
    montar(<JanelaConfig />);
    await esperar();
    expect(descricao()?.includes(aviso)).toBe(diz);
    expect(descricao()?.startsWith('A tela atrás da barra aparece como num vidro')).toBe(true);
    // A compositor that starts later is heard at once.
    act(() => p.dispararEvento('cores-sistema', { claro: '#0078d4', escuro: '#4cc2ff', transparencia: true }));
    await esperar();
    expect(descricao()?.includes(aviso)).toBe(false);
  });

  it('names the cause in the language shown', async () => {
    localStorage.setItem('velunor.config.aba', 'visual');
    prepararPonte({
      rotulo: 'config',
      comandos: {
        ler_config: () => ({ ...base, idioma: 'en' }),
        salvar_config: () => null,
        atualizacao_disponivel: () => null,
        barra_windows_presente: () => true,
        cores_sistema: () => ({ claro: '#0078d4', escuro: '#4cc2ff', transparencia: false }),
      },
    });
    aplicarIdioma({ idioma: 'en', formato: 'en', segundos: false });
    montar(<JanelaConfig />);
    await esperar();
    const linha = [...document.querySelectorAll('.item')].find(
      (i) => i.querySelector('.item-titulo')?.textContent === 'Glass',
    )!;
    expect(linha.querySelector('small')?.textContent).toContain(
      doSistema('config.aparencia.vidroSemTransparencia', 'en'),
    );
    if (__TRELVO_SISTEMA__ === 'linux')
      expect(linha.querySelector('small')?.textContent).toContain(
        'Transparency is off on this system or the screen has no compositor: the bar stays solid.',
      );
  });
});

describe('language', () => {
  const descricao = () =>
    [...document.querySelectorAll('.item')]
      .find((i) => i.querySelector('.item-titulo')?.textContent === 'Idioma')
      ?.querySelector('.item-texto small')?.textContent ?? null;
  const nota = doSistema('config.aparencia.idiomaDescricao', 'pt').replace('{produto}', 'Velunor');

  it.each<[string, Configuracao['idioma'] | undefined, string | null]>([
    ['nothing chosen', undefined, nota],
    ["the system's", 'sistema', nota],
    ['Português chosen', 'pt-BR', null],
    ['English chosen', 'en', null],
  ])('the note that it follows the system shows only while it does: %s', async (_, idioma, esperada) => {
    localStorage.setItem('velunor.config.aba', 'visual');
    ponte({ ...base, idioma });
    montar(<JanelaConfig />);
    await esperar();
    expect(descricao()).toBe(esperada);
  });

  it('choosing a language takes the note away at once', async () => {
    localStorage.setItem('velunor.config.aba', 'visual');
    ponte({ ...base, idioma: 'sistema' });
    montar(<JanelaConfig />);
    await esperar();
    expect(descricao()).toBe(nota);
    const select = document.querySelector<HTMLSelectElement>('select[aria-label="Idioma"]')!;
    act(() => {
      select.value = 'pt-BR';
      select.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await esperar();
    expect(descricao()).toBeNull();
  });
});

// sway runs no autostart entries: the setting says so and shows the line for sway's configuration.
describe('start when I log in', () => {
  const item = () =>
    [...document.querySelectorAll('.config-miolo .item')].find((i) =>
      /Start when I log in|Iniciar ao entrar na sessão|Start with Windows|Iniciar com o Windows/.test(
        i.querySelector('.item-titulo')?.textContent ?? '',
      ),
    );

  it.each<['pt-BR' | 'en', string]>([
    [
      'pt-BR',
      'O sway não abre sozinho os programas de início da sessão: para abrir o Velunor ao entrar, adicione esta linha à configuração do sway (~/.config/sway/config):',
    ],
    [
      'en',
      "sway doesn't start the session's autostart programs by itself: to open Velunor when you log in, add this line to your sway configuration (~/.config/sway/config):",
    ],
  ])('under sway shows the line to add to its configuration (%s)', async (idioma, texto) => {
    ponte(
      { ...base, idioma },
      () => null,
      () => true,
      undefined,
      () => ({ outrosPaineis: 'sway', inicioComASessao: "exec '/opt/o app/trelvo'" }),
    );
    aplicarIdioma({ idioma, formato: idioma, segundos: false });
    montar(<JanelaConfig />);
    await esperar();
    expect(item()?.querySelector('small')?.textContent).toBe(`${texto} exec '/opt/o app/trelvo'`);
    expect(item()?.querySelector('small code')?.textContent).toBe("exec '/opt/o app/trelvo'");
  });

  it('elsewhere says nothing more', async () => {
    ponte();
    montar(<JanelaConfig />);
    await esperar();
    expect(item()).toBeDefined();
    expect(item()?.querySelector('small')).toBeNull();
  });
});

// Where the compositor gives no way to reserve a screen edge (weston), the position setting says the bar floats.
describe('position', () => {
  const item = () =>
    [...document.querySelectorAll('.config-miolo .item')].find((i) =>
      /^(Position|Posição)$/.test(i.querySelector('.item-titulo')?.textContent ?? ''),
    );

  it.each<['pt-BR' | 'en', string]>([
    [
      'pt-BR',
      'Este compositor não oferece como reservar uma borda da tela: a barra flutua como uma janela comum, onde ele a puser.',
    ],
    [
      'en',
      'This compositor gives no way to reserve a screen edge, so the bar floats as a normal window wherever it puts it.',
    ],
  ])('says the bar floats where the compositor reserves no edge (%s)', async (idioma, texto) => {
    ponte(
      { ...base, idioma },
      () => null,
      () => true,
      undefined,
      () => ({ outrosPaineis: 'wayland', inicioComASessao: null, reservaDaBorda: 'compositor' }),
    );
    aplicarIdioma({ idioma, formato: idioma, segundos: false });
    montar(<JanelaConfig />);
    await esperar();
    expect(item()?.querySelector('small')?.textContent).toBe(texto);
    // The choice stays offered: the edge is still where the bar asks to be placed.
    expect(item()?.querySelectorAll('[role="radio"]')).toHaveLength(2);
  });

  it('where the bar docks says nothing more', async () => {
    ponte(
      base,
      () => null,
      () => true,
      undefined,
      () => ({
        outrosPaineis: null,
        inicioComASessao: null,
        reservaDaBorda: null,
      }),
    );
    montar(<JanelaConfig />);
    await esperar();
    expect(item()).toBeDefined();
    expect(item()?.querySelector('small')).toBeNull();
  });
});

describe('saving', () => {
  const clicar = (texto: string) =>
    act(() => {
      [...document.querySelectorAll<HTMLButtonElement>('.config-miolo button')]
        .find((b) => b.textContent === texto)!
        .click();
    });

  it('saves the whole record with the change, also when the value is already chosen', async () => {
    const { salvos } = ponte();
    montar(<JanelaConfig />);
    await esperar();
    clicar('Embaixo');
    await esperar();
    clicar('Embaixo');
    await esperar();
    expect(salvos).toEqual([
      { ...base, posicao: 'base' },
      { ...base, posicao: 'base' },
    ]);
  });

  it('shows the defaults of missing keys', async () => {
    localStorage.setItem('velunor.config.aba', 'visual');
    ponte({ boasVindasConcluida: true });
    montar(<JanelaConfig />);
    await esperar();
    const ativos = [...document.querySelectorAll('.segmentos .ativo')].map((b) => b.textContent);
    expect(ativos).toEqual([doSistema('config.aparencia.igualWindows', 'pt')]);
    expect(document.querySelector<HTMLInputElement>('[role="switch"]')!.checked).toBe(true);
    expect(document.querySelector<HTMLSelectElement>('select')!.value).toBe('sistema');
  });

  it('describes the chosen taskbar mode with the product name', async () => {
    ponte();
    montar(<JanelaConfig />);
    await esperar();
    const linha = [...document.querySelectorAll('.item')].find(
      (i) => i.querySelector('.item-titulo')?.textContent === doSistema('config.barra.windows', 'pt'),
    )!;
    expect(linha.querySelector('small')?.textContent).toBe('Some enquanto o Velunor estiver aberto.');
  });

  it('shows a failed save until the next successful one', async () => {
    let falhar = true;
    ponte(base, () => (falhar ? Promise.reject('disco cheio') : null));
    montar(<JanelaConfig />);
    await esperar();
    clicar('Embaixo');
    await esperar();
    expect(document.querySelector('[role="alert"]')?.textContent).toBe('Não foi possível salvar: disco cheio');
    falhar = false;
    clicar('No topo');
    await esperar();
    expect(document.querySelector('[role="alert"]')).toBeNull();
  });

  it.each<['pt-BR' | 'en', string]>([
    [
      'pt-BR',
      'Não foi possível salvar: as configurações passariam de 8 MiB, o maior tamanho que a barra lê; nada foi gravado (apague ou encurte notas ou listas longas)',
    ],
    [
      'en',
      "Couldn't save: the settings would pass 8 MiB, the most the bar reads; nothing was saved (delete or shorten long notes or lists)",
    ],
  ])('says a record too large for the settings file was refused in the language shown (%s)', async (idioma, texto) => {
    // Known by its kind alone: the back end's words may say anything.
    ponte({ ...base, idioma }, () => Promise.reject({ texto: 'grande demais, em outras palavras', tipo: 'limite' }));
    aplicarIdioma({ idioma, formato: idioma, segundos: false });
    montar(<JanelaConfig />);
    await esperar();
    act(() => document.querySelector<HTMLButtonElement>('.config-miolo .segmentos button:not(.ativo)')!.click());
    await esperar();
    expect(document.querySelector('[role="alert"]')?.textContent).toBe(texto);
  });

  it.each([
    ['saves the whole options object of one widget through the merge command', () => null, null],
    [
      'shows a refused options save in the error line',
      () => Promise.reject('disco cheio'),
      'Não foi possível salvar: disco cheio',
    ],
  ])('lists the options of widgets on the bar and %s', async (_n, resposta, erro) => {
    localStorage.setItem('velunor.config.aba', 'conteudo');
    const config = {
      ...base,
      widgets: ['analogico'],
      opcoesWidgets: { notas: { x: 1 }, analogico: { segundos: true } },
    };
    const { p, salvos } = ponte(config);
    p.definir('salvar_opcoes_widget', resposta);
    montar(<JanelaConfig />);
    await esperar();
    expect([...document.querySelectorAll('.config-miolo > section > h2')].map((h) => h.textContent)).toEqual([
      'Relógio de ponteiros',
    ]);
    act(() => document.querySelector<HTMLInputElement>('.widget-opcoes-config input[type="checkbox"]')!.click());
    await esperar();
    expect(p.chamadasDe('salvar_opcoes_widget')).toEqual([{ widget: 'analogico', mudancas: { segundos: false } }]);
    expect(salvos).toEqual([]);
    expect(document.querySelector('[role="alert"]')?.textContent ?? null).toBe(erro);
  });

  it('quits from the help tab', async () => {
    localStorage.setItem('velunor.config.aba', 'ajuda');
    const { p } = ponte();
    montar(<JanelaConfig />);
    await esperar();
    clicar('Sair do Velunor');
    expect(p.chamadasDe('sair')).toEqual([{}]);
  });
});

describe('widget list', () => {
  // happy-dom has no drag handler properties, without which the view would listen to other event names.
  beforeAll(() => {
    for (const n of ['ondragstart', 'ondragover', 'ondrop', 'ondragend']) {
      if (!(n in HTMLElement.prototype))
        Object.defineProperty(HTMLElement.prototype, n, { configurable: true, writable: true, value: null });
    }
  });
  const w = (id: string, construido = true) =>
    ({
      id,
      nome: id.toUpperCase(),
      icone: 'relogio',
      categoria: 'dia',
      opcoesPadrao: {},
      construido,
      Compacto: () => null,
    }) as DefinicaoWidget;
  const registro = [w('a'), w('b'), w('c'), w('d'), w('e', false)];

  function lista(ligados: string[]) {
    const mudancas: string[][] = [];
    prepararPonte();
    montar(<ListaWidgets ligados={ligados} mudar={(l) => mudancas.push(l)} registro={registro} />);
    return mudancas;
  }
  const itens = () => [...document.querySelectorAll('.ordem li')];

  it.each<[number, number, string[] | null]>([
    [0, 2, ['b', 'c', 'a']],
    [2, 0, ['c', 'a', 'b']],
    [1, 1, null],
    [0, -1, null],
    [2, 3, null],
  ])('moving %i to %i gives %j', (a, b, esperado) => {
    expect(moverNaLista(['a', 'b', 'c'], a, b)).toEqual(esperado);
  });

  it('lists the bar first, drops unknown ids from any change, and offers only built kinds', () => {
    const mudancas = lista(['c', 'x', 'a']);
    expect(itens().map((li) => [li.textContent, li.className])).toEqual([
      ['C', ''],
      ['A', ''],
      ['B', 'desligado'],
      ['D', 'desligado'],
    ]);
    const botoes = itens()[0].querySelectorAll('button');
    expect([botoes[0].disabled, botoes[1].disabled]).toEqual([true, false]);
    expect(botoes[1].getAttribute('aria-label')).toBe('C, Mover para a direita');
    act(() => botoes[1].click());
    act(() => itens()[2].querySelector('input')!.click());
    act(() => itens()[0].querySelector('input')!.click());
    expect(mudancas).toEqual([['a', 'c'], ['c', 'a', 'b'], ['a']]);
  });

  it('the last entry cannot move right; dropping an entry on itself saves nothing', () => {
    const mudancas = lista(['a', 'b']);
    const ultimo = itens()[1].querySelectorAll('button');
    expect([ultimo[0].disabled, ultimo[1].disabled]).toEqual([false, true]);
    const arrastar = (i: number, tipo: string) =>
      act(() => {
        itens()[i].dispatchEvent(new Event(tipo, { bubbles: true, cancelable: true }));
      });
    arrastar(0, 'dragstart');
    expect(itens()[0].className).toBe('arrastando');
    arrastar(0, 'drop');
    expect(mudancas).toEqual([]);
    arrastar(0, 'dragstart');
    arrastar(1, 'drop');
    expect(mudancas).toEqual([['b', 'a']]);
    expect(itens()[0].className).toBe('');
  });

  it('unchecking every widget saves an empty list', () => {
    const mudancas = lista(['a']);
    act(() => itens()[0].querySelector('input')!.click());
    expect(mudancas).toEqual([[]]);
  });
});
