import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MenuLadrilho } from '../../../../web/src/barra/MenuLadrilho';
import { MenuSistema } from '../../../../web/src/barra/MenuSistema';
import { aplicarIdioma } from '../../../../web/src/idioma';
import { doSistema } from '../../../../web/src/idioma/textos/sistema';
import { itemAcaoWindows, type ItemMenu } from '../../../../web/src/ladrilho/itens';
import { acharWidget } from '../../../../web/src/widgets';
import type { DefinicaoWidget } from '../../../../web/src/registro/tipos';
import { resposta } from '../widgets/ia-ajuda';
import { adiada, esperar, limparMontados, montar, prepararPonte } from '../ajuda';

const Painel = () => null;
const Opcoes = () => null;
function widget(extra: Partial<DefinicaoWidget> = {}): DefinicaoWidget {
  return {
    id: 'relogio',
    nome: 'Relógio',
    icone: 'relogio',
    categoria: 'relogios',
    opcoesPadrao: {},
    Compacto: () => null,
    construido: true,
    ...extra,
  } as DefinicaoWidget;
}
const comItens = (itens: ItemMenu[]) => ({ useAcoesMenu: () => itens });
const ids = (el: HTMLElement) =>
  [...el.querySelectorAll('li')].map((li) =>
    li.getAttribute('role') === 'separator' ? '—' : (li.querySelector('button')!.getAttribute('data-acao') ?? 'sair'),
  );

let ponte: ReturnType<typeof prepararPonte>;
beforeEach(() => {
  ponte = prepararPonte({
    comandos: {
      fechar_painel: () => null,
      salvar_widgets: () => null,
      abrir_config: () => null,
      acao_windows: () => null,
      sair: () => null,
    },
  });
});
afterEach(() => {
  limparMontados();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('tile menu composition', () => {
  const conectar = (desabilitado = false): ItemMenu => ({
    id: 'conectar',
    icone: 'cadeado',
    texto: 'Conectar…',
    painel: 'relogio',
    desabilitado,
  });
  it.each([
    [
      'panel, own items and options',
      widget({ Painel, Opcoes, ...comItens([{ id: 'x', icone: 'nota', texto: 'X', agir: () => {} }]) }),
      ['abrir', 'x', 'opcoes', '—', 'tirar', '—', 'galeria', 'configuracoes'],
    ],
    [
      'an own item already opening the panel hides Open',
      widget({ Painel, ...comItens([conectar()]) }),
      ['conectar', '—', 'tirar', '—', 'galeria', 'configuracoes'],
    ],
    [
      'a disabled one does not',
      widget({ Painel, ...comItens([conectar(true)]) }),
      ['abrir', 'conectar', '—', 'tirar', '—', 'galeria', 'configuracoes'],
    ],
    ['no panel, no items: no first separator', widget(), ['tirar', '—', 'galeria', 'configuracoes']],
    ['the bar menu', null, ['galeria', 'configuracoes', 'editar', 'gerenciador', '—', 'sair']],
  ])('%s', (_n, w, esperado) => {
    const m = montar(<MenuLadrilho widget={w} config={{ widgets: ['relogio'] }} />);
    expect(ids(m.el)).toEqual(esperado);
  });

  it('texts, label, key hint and the danger style', () => {
    const m = montar(<MenuLadrilho widget={null} config={{}} />);
    expect(m.el.querySelector('[role="menu"]')!.getAttribute('aria-label')).toBe('Menu da barra');
    // The item names the system's own tool; Linux has no system-wide key for its monitor, so there
    // the item shows no key.
    const gerenciador = m.el.querySelector('[data-acao="gerenciador"]')!;
    const tecla = doSistema('menu.tecla.gerenciador', 'pt');
    expect(gerenciador.textContent).toBe(doSistema('barra.gerenciador', 'pt') + tecla);
    expect(gerenciador.querySelector('kbd')?.textContent ?? '').toBe(tecla);
    expect(gerenciador.hasAttribute('aria-keyshortcuts')).toBe(tecla !== '');
    expect([doSistema('barra.gerenciador', 'pt', 'linux'), doSistema('menu.tecla.gerenciador', 'pt', 'linux')]).toEqual(
      ['Monitor do sistema', ''],
    );
    const sair = m.el.querySelector('button.perigo')!;
    expect(sair.textContent).toBe('Sair do Velunor');
    const t = montar(<MenuLadrilho widget={widget({ Painel, Opcoes })} config={{}} />);
    expect(t.el.querySelector('[data-acao="abrir"]')!.textContent).toBe('Abrir Relógio');
    expect(t.el.querySelector('[data-acao="opcoes"]')!.textContent).toBe('Opções…');
    expect(document.activeElement?.getAttribute('data-acao')).toBe('abrir');
  });

  it('in English', () => {
    aplicarIdioma({ idioma: 'en', formato: 'en-US', segundos: false });
    const m = montar(<MenuLadrilho widget={null} config={{}} />);
    expect(m.el.querySelector('button.perigo')!.textContent).toBe('Quit Velunor');
    expect(m.el.querySelector('[data-acao="editar"]')!.textContent).toBe('Edit widgets');
  });
});

describe('tile menu actions', () => {
  const clicar = (el: HTMLElement, id: string) =>
    act(() => (el.querySelector(`[data-acao="${id}"]`) as HTMLButtonElement).click());

  it.each([
    [true, 'Copiado', true],
    [false, 'Não foi possível copiar', false],
  ])('copy (clipboard ok: %s) shows "%s" for 1.5 s', async (ok, texto, fecha) => {
    vi.useFakeTimers();
    const escrever = vi.fn(() => (ok ? Promise.resolve() : Promise.reject(new Error('negado'))));
    Object.defineProperty(navigator, 'clipboard', { value: { writeText: escrever }, configurable: true });
    const m = montar(
      <MenuLadrilho
        widget={widget(comItens([{ id: 'copiar', icone: 'nota', texto: 'Copiar valor', copiar: '10:00' }]))}
        config={{}}
      />,
    );
    clicar(m.el, 'copiar');
    await esperar();
    expect(escrever).toHaveBeenCalledWith('10:00');
    expect(m.el.querySelector('[data-acao="copiar"]')!.textContent).toBe(texto);
    clicar(m.el, 'copiar');
    expect(escrever).toHaveBeenCalledTimes(1);
    await act(async () => void (await vi.advanceTimersByTimeAsync(1500)));
    await esperar();
    expect(ponte.chamadasDe('fechar_painel').length).toBe(fecha ? 1 : 0);
    expect(m.el.querySelector('[data-acao="copiar"]')!.textContent).toBe('Copiar valor');
  });

  it('an own item runs alone; fixed items are not guarded', async () => {
    const lento = adiada();
    const outro = vi.fn();
    const m = montar(
      <MenuLadrilho
        widget={widget(
          comItens([
            { id: 'lento', icone: 'nota', texto: 'L', agir: () => lento.promessa },
            { id: 'outro', icone: 'nota', texto: 'O', agir: outro },
          ]),
        )}
        config={{}}
      />,
    );
    clicar(m.el, 'lento');
    clicar(m.el, 'outro');
    clicar(m.el, 'configuracoes');
    await esperar();
    expect(outro).not.toHaveBeenCalled();
    expect(ponte.chamadasDe('abrir_config')).toEqual([{}]);
    lento.resolver(null);
    await esperar();
    clicar(m.el, 'outro');
    await esperar();
    expect(outro).toHaveBeenCalledTimes(1);
  });

  it('an own item that fails keeps the menu open with the failure shown; one that works closes it', async () => {
    let recusar = true;
    const m = montar(
      <MenuLadrilho
        widget={widget(
          comItens([
            {
              id: 'gerenciador',
              icone: 'medidor',
              texto: 'G',
              agir: () => (recusar ? Promise.reject('comando ainda não disponível: acao_windows') : null),
            },
          ]),
        )}
        config={{}}
      />,
    );
    clicar(m.el, 'gerenciador');
    await esperar();
    expect(m.el.querySelector('[role="alert"]')?.textContent).toBe('comando ainda não disponível: acao_windows');
    expect(ponte.chamadasDe('fechar_painel')).toEqual([]);
    recusar = false;
    clicar(m.el, 'gerenciador');
    await esperar();
    expect(m.el.querySelector('[role="alert"]')).toBeNull();
    expect(ponte.chamadasDe('fechar_painel')).toEqual([{}]);
  });

  // Refreshing an AI tile shows the read going on and done; a read that finds no usage says why.
  it.each([
    ['Claude Code missing', 'ia-claude', resposta({ claudeMotivo: 'ausente' }), doSistema('ia.claudeAusente', 'pt')],
    [
      'Codex never used',
      'ia-codex',
      resposta({ codexInstalado: true, codexMotivo: 'sem-sessao' }),
      doSistema('ia.codexSemSessao', 'pt'),
    ],
    [
      'a reading',
      'ia-claude',
      resposta({
        claudeInstalado: true,
        claude: { cincoHoras: { pct: 10, zeraEm: null }, semana: null, lidoEm: Date.now() },
      }),
      null,
    ],
  ])('AI refresh: %s', async (_n, id, r, porque) => {
    const lido = adiada();
    ponte = prepararPonte({ comandos: { fechar_painel: () => null, ia_uso: () => lido.promessa } });
    vi.useFakeTimers();
    const m = montar(<MenuLadrilho widget={acharWidget(id)!} config={{ widgets: [id] }} />);
    const item = () => m.el.querySelector('[data-acao="atualizar"]')!;
    clicar(m.el, 'atualizar');
    await esperar();
    expect(item().textContent).toBe('Atualizando…');
    expect(ponte.chamadasDe('ia_uso')).toEqual([{ servico: id.slice(3), forcar: true, parada: false }]);
    lido.resolver(r);
    await esperar();
    if (porque) {
      expect(m.el.querySelector('[role="alert"]')?.textContent).toBe(porque);
      expect(item().textContent).toBe('Atualizar');
    } else {
      expect(m.el.querySelector('[role="alert"]')).toBeNull();
      expect(item().textContent).toBe('Atualizado');
    }
    expect(ponte.chamadasDe('fechar_painel')).toEqual([]);
    await act(async () => void (await vi.advanceTimersByTimeAsync(1500)));
    await esperar();
    expect(ponte.chamadasDe('fechar_painel').length).toBe(porque ? 0 : 1);
  });

  it('an item with a panel acts, then asks the bar for that panel', async () => {
    const ordem: string[] = [];
    const m = montar(
      <MenuLadrilho
        widget={widget(
          comItens([{ id: 'cal', icone: 'nota', texto: 'C', agir: () => void ordem.push('agir'), painel: 'relogio' }]),
        )}
        config={{}}
      />,
    );
    clicar(m.el, 'cal');
    await esperar();
    expect(ordem).toEqual(['agir']);
    expect(ponte.emitidos).toEqual([
      { evento: 'painel-do-menu-widget', payload: { id: 'relogio', painel: 'relogio' }, alvo: null },
    ]);
  });

  it('remove saves the visible list without the tile, leaving trimmed ones out, and closes', async () => {
    const m = montar(
      <MenuLadrilho
        widget={widget()}
        config={{ widgets: ['midia', 'relogio', 'clima'], larguraMonitorBoasVindas: 1400, tamanho: 'media' }}
      />,
    );
    clicar(m.el, 'tirar');
    await esperar();
    expect(ponte.chamadasDe('salvar_widgets')).toEqual([{ widgets: ['clima'] }]);
    expect(ponte.chamadasDe('fechar_painel')).toEqual([{}]);
  });

  it.each([
    ['galeria', [{ evento: 'galeria-barra', payload: null, alvo: null }], [], 0],
    ['editar', [{ evento: 'editar-barra', payload: null, alvo: null }], [], 1],
    ['gerenciador', [], [['acao_windows', { qual: 'gerenciador' }]], 1],
  ])('bar menu item %s', async (id, emitidos, comandos, fechou) => {
    const m = montar(<MenuLadrilho widget={null} config={{}} />);
    clicar(m.el, id);
    await esperar();
    expect(ponte.emitidos).toEqual(emitidos);
    expect(ponte.chamadas.filter((c) => c.comando === 'acao_windows').map((c) => [c.comando, c.args])).toEqual(
      comandos,
    );
    expect(ponte.chamadasDe('fechar_painel').length).toBe(fechou);
  });
});

describe('quick actions nothing on this system serves', () => {
  it.each([
    ['the bar menu', () => <MenuLadrilho widget={null} config={{}} />, 'gerenciador', 'gerenciador'],
    [
      'a tile menu',
      () => (
        <MenuLadrilho
          widget={widget({
            useAcoesMenu: () => [itemAcaoWindows('abrir-energia', 'carregando', 'bateria.abrirEnergia', 'energia')],
          })}
          config={{}}
        />
      ),
      'abrir-energia',
      'energia',
    ],
  ])('%s: the item is disabled with its note, and the focus skips it', async (_n, vista, id, qual) => {
    ponte.definir('acoes_windows_disponiveis', () => ({ [qual]: false }));
    const m = montar(vista());
    await esperar();
    const b = m.el.querySelector<HTMLButtonElement>(`[data-acao="${id}"]`)!;
    expect(b.disabled).toBe(true);
    expect(b.querySelector('.menu-app-nota')?.textContent).toBe('Não instalado');
    expect(document.activeElement).not.toBe(b);
  });

  it('an answer that arrives before the menu has painted its first frame still disables the item', async () => {
    // A page kept waiting hidden turns into a menu: its effects run only after the first frame, and the
    // answer to the question its first render sent may already be there by then.
    const resposta = adiada<Record<string, boolean>>();
    ponte.definir('acoes_windows_disponiveis', () => resposta.promessa);
    const el = document.createElement('div');
    document.body.appendChild(el);
    render(
      <MenuLadrilho
        widget={widget({
          useAcoesMenu: () => [itemAcaoWindows('abrir-energia', 'carregando', 'bateria.abrirEnergia', 'energia')],
        })}
        config={{}}
      />,
      el,
    );
    const b = () => el.querySelector<HTMLButtonElement>('[data-acao="abrir-energia"]')!;
    expect(b().disabled).toBe(false);
    resposta.resolver({ energia: false });
    for (let i = 0; i < 10; i++) await Promise.resolve();
    await vi.waitFor(() => expect(b().disabled).toBe(true));
    expect(b().querySelector('.menu-app-nota')?.textContent).toBe('Não instalado');
    act(() => render(null, el));
    el.remove();
  });
});

describe('Start-button menu', () => {
  const textos = (el: HTMLElement) => [...el.querySelectorAll('[role="menuitem"]')].map((b) => b.textContent);
  const escolher = (el: HTMLElement, texto: string) =>
    act(() =>
      [...el.querySelectorAll<HTMLButtonElement>('[role="menuitem"]')].find((b) => b.textContent === texto)!.click(),
    );

  it('main view: three groups, power and quit; the first item takes the focus', () => {
    const m = montar(<MenuSistema />);
    const menu = m.el.querySelector('.menu-app.menu-sistema')!;
    expect(menu.getAttribute('role')).toBe('menu');
    expect(menu.getAttribute('aria-label')).toBe(doSistema('a11y.atalhosWindows', 'pt'));
    expect(menu.querySelectorAll('[role="group"]').length).toBe(4);
    expect([...m.el.querySelectorAll('[data-acao-windows]')].map((b) => b.getAttribute('data-acao-windows'))).toEqual([
      'apps',
      'busca',
      'executar',
      'explorer',
      'configuracoes',
      'sistema',
      'dispositivos',
      'rede',
      'discos',
      'eventos',
      'gerenciamento',
      'gerenciador',
      'terminal',
      'area-de-trabalho',
    ]);
    // The system's own tools carry this system's names.
    const nome = (qual: string) => m.el.querySelector(`[data-acao-windows="${qual}"] .menu-app-nome`)?.textContent;
    expect([nome('eventos'), nome('gerenciamento')]).toEqual([
      doSistema('sistema.eventos', 'pt'),
      doSistema('sistema.gerenciamento', 'pt'),
    ]);
    expect(textos(m.el).slice(-2)).toEqual(['Energia', 'Sair do Velunor']);
    expect(document.activeElement?.textContent).toBe('Aplicativos');
  });

  it('an item nothing on this system serves is disabled and says so; the focus starts on one that acts', async () => {
    ponte.definir('acoes_windows_disponiveis', () => ({ apps: true, busca: false, executar: true, eventos: false }));
    const m = montar(<MenuSistema />);
    await esperar();
    const botao = (qual: string) => m.el.querySelector<HTMLButtonElement>(`[data-acao-windows="${qual}"]`)!;
    expect(document.activeElement?.textContent).toBe('Aplicativos');
    for (const qual of ['busca', 'eventos']) {
      expect(botao(qual).disabled).toBe(true);
      expect(botao(qual).querySelector('.menu-app-nota')?.textContent).toBe('Não instalado');
      expect(botao(qual).title).toMatch(/: Não disponível neste sistema$/);
    }
    expect(botao('executar').disabled).toBe(false);
    expect(botao('executar').querySelector('.menu-app-nota')).toBeNull();
    escolher(m.el, `${doSistema('sistema.eventos', 'pt')}Não instalado`);
    await esperar();
    expect(ponte.chamadasDe('acao_windows')).toEqual([]);
  });

  // A plain window manager: no launcher to open. "Apps" lists the installed applications itself, starts the
  // one chosen by its entry's id and, where that fails, says so on its item with the menu still open.
  it.each([
    ['pt-BR', 'pt-BR', 'Aplicativos', 'Voltar', 'Não funcionou', 'Não está mais instalado', 'Procurando aplicativos…'],
    ['en', 'en-US', 'Apps', 'Back', "Didn't work", 'No longer installed', 'Looking for applications…'],
  ] as const)(
    'without a launcher, Apps lists the installed applications and starts one (%s)',
    async (lingua, formato, apps, voltar, falhou, sumiu, procurando) => {
      aplicarIdioma({ idioma: lingua, formato, segundos: false });
      // Clicked before the system says what it serves: the answer decides, and nothing runs blind.
      const resposta = adiada<Record<string, boolean>>();
      ponte.definir('acoes_windows_disponiveis', () => resposta.promessa);
      ponte.definir('aplicativos_instalados', () => [
        { id: 'editor.desktop', nome: 'Editor de Texto' },
        { id: 'gimp.desktop', nome: 'GIMP' },
        { id: 'velho.desktop', nome: 'Velho' },
      ]);
      ponte.definir('abrir_aplicativo', (a) =>
        a.id === 'gimp.desktop' ? 'falhou' : a.id === 'velho.desktop' ? 'app-desconhecido' : null,
      );
      const m = montar(<MenuSistema />);
      escolher(m.el, apps);
      // While the answer is on its way, the item says so.
      const item = m.el.querySelector<HTMLButtonElement>('[data-acao-windows="apps"]')!;
      expect(item.querySelector('[role="status"]')?.textContent).toBe(procurando);
      expect(item.getAttribute('aria-busy')).toBe('true');
      act(() => m.el.querySelector<HTMLButtonElement>('[data-acao-windows="executar"]')!.click());
      resposta.resolver({ apps: false, executar: false });
      await esperar();
      expect(ponte.chamadasDe('acao_windows')).toEqual([]);
      expect(textos(m.el)).toEqual([voltar, 'Editor de Texto', 'GIMP', 'Velho']);
      expect(document.activeElement?.textContent).toBe(voltar);
      escolher(m.el, 'GIMP');
      await esperar();
      escolher(m.el, 'Velho');
      await esperar();
      expect(textos(m.el)).toEqual([voltar, 'Editor de Texto', 'GIMP', `Velho${sumiu}`]);
      escolher(m.el, 'GIMP');
      await esperar();
      expect(m.el.querySelector('[role="alert"]')!.textContent).toBe(falhou);
      expect(ponte.chamadasDe('fechar_painel')).toEqual([]);
      escolher(m.el, 'Editor de Texto');
      await esperar();
      expect(ponte.chamadasDe('abrir_aplicativo')).toEqual([
        { id: 'gimp.desktop' },
        { id: 'velho.desktop' },
        { id: 'gimp.desktop' },
        { id: 'editor.desktop' },
      ]);
      expect(ponte.chamadasDe('fechar_painel')).toEqual([{}]);
      expect(ponte.chamadasDe('acao_windows')).toEqual([]);
    },
  );

  it('the applications list says when none were found, and Back returns to the main view', async () => {
    ponte.definir('acoes_windows_disponiveis', () => ({ apps: false }));
    ponte.definir('aplicativos_instalados', () => []);
    const m = montar(<MenuSistema />);
    await esperar();
    escolher(m.el, 'Aplicativos');
    await esperar();
    expect(m.el.querySelector('.menu-app-aviso')!.textContent).toBe('Nenhum aplicativo instalado foi encontrado.');
    escolher(m.el, 'Voltar');
    expect(document.activeElement?.textContent).toBe('Aplicativos');
  });

  it.each([
    [
      'pt-BR',
      'pt-BR',
      'Aplicativos',
      'Voltar',
      'Procurando aplicativos…',
      'Não foi possível listar os aplicativos: ',
      'Tentar de novo',
    ],
    ['en', 'en-US', 'Apps', 'Back', 'Looking for applications…', "Couldn't list the applications: ", 'Try again'],
  ] as const)(
    'the applications list says it is loading, and on a failure its text and a retry (%s)',
    async (lingua, formato, apps, voltar, procurando, falhou, tentar) => {
      aplicarIdioma({ idioma: lingua, formato, segundos: false });
      ponte.definir('acoes_windows_disponiveis', () => ({ apps: false }));
      let lida = adiada<unknown>();
      ponte.definir('aplicativos_instalados', () => lida.promessa);
      const m = montar(<MenuSistema />);
      await esperar();
      escolher(m.el, apps);
      await esperar();
      const aviso = () => m.el.querySelector('.menu-app-aviso');
      expect([aviso()?.textContent, aviso()?.getAttribute('role')]).toEqual([procurando, 'status']);
      lida.rejeitar('pasta de aplicativos ilegível');
      await esperar();
      expect([aviso()?.textContent, aviso()?.getAttribute('role')]).toEqual([
        `${falhou}pasta de aplicativos ilegível`,
        'alert',
      ]);
      expect(textos(m.el)).toEqual([voltar, tentar]);
      lida = adiada<unknown>();
      escolher(m.el, tentar);
      expect([aviso()?.textContent, textos(m.el)]).toEqual([procurando, [voltar]]);
      lida.resolver([{ id: 'editor.desktop', nome: 'Editor de Texto' }]);
      await esperar();
      expect(textos(m.el)).toEqual([voltar, 'Editor de Texto']);
      expect(aviso()).toBeNull();
      expect(ponte.chamadasDe('aplicativos_instalados')).toHaveLength(2);
    },
  );

  it.each([['pt-BR', 'pt-BR', 'Indisponível'] as const, ['en', 'en-US', 'Unavailable'] as const])(
    'power items this session cannot run are disabled with their note (%s)',
    async (lingua, formato, nota) => {
      aplicarIdioma({ idioma: lingua, formato, segundos: false });
      ponte.definir('acoes_windows_disponiveis', () => ({ desligar: false, 'sair-conta': false, suspender: true }));
      const m = montar(<MenuSistema />);
      await esperar();
      // Power is the item before the last.
      const principais = [...m.el.querySelectorAll<HTMLButtonElement>('[role="menuitem"]')];
      act(() => principais[principais.length - 2]!.click());
      const botao = (qual: string) => m.el.querySelector<HTMLButtonElement>(`[data-acao-windows="${qual}"]`)!;
      for (const qual of ['desligar', 'sair-conta']) {
        expect(botao(qual).disabled).toBe(true);
        expect(botao(qual).querySelector('.menu-app-nota')?.textContent).toBe(nota);
      }
      for (const qual of ['suspender', 'reiniciar']) {
        expect(botao(qual).disabled).toBe(false);
        expect(botao(qual).querySelector('.menu-app-nota')).toBeNull();
      }
      act(() => botao('desligar').click());
      await esperar();
      expect(m.el.querySelector('.menu-app-pergunta')).toBeNull();
      expect(ponte.chamadasDe('acao_windows')).toEqual([]);
    },
  );

  it('a shortcut runs its action and closes the panel', async () => {
    const m = montar(<MenuSistema />);
    escolher(m.el, doSistema('sistema.explorer', 'pt'));
    await esperar();
    expect(ponte.chamadasDe('acao_windows')).toEqual([{ qual: 'explorer' }]);
    expect(ponte.chamadasDe('fechar_painel')).toEqual([{}]);
  });

  it.each([
    ['Sair da conta', 'Sair da conta agora?', 'sair-conta'],
    ['Suspender', doSistema('sistema.confirmarSuspender', 'pt'), 'suspender'],
    ['Desligar', doSistema('sistema.confirmarDesligar', 'pt'), 'desligar'],
    ['Reiniciar', doSistema('sistema.confirmarReiniciar', 'pt'), 'reiniciar'],
  ])('power: %s asks "%s" and acts only after Confirm', async (item, pergunta, qual) => {
    const m = montar(<MenuSistema />);
    escolher(m.el, 'Energia');
    expect(textos(m.el)).toEqual(['Voltar', 'Configurações', 'Sair da conta', 'Suspender', 'Desligar', 'Reiniciar']);
    expect(document.activeElement?.textContent).toBe('Voltar');
    escolher(m.el, item);
    await esperar();
    expect(ponte.chamadasDe('acao_windows')).toEqual([]);
    expect(m.el.querySelector('.menu-app-pergunta')!.textContent).toBe(pergunta);
    expect(m.el.querySelector('[role="menu"]')!.getAttribute('aria-label')).toBe(pergunta);
    expect(document.activeElement?.textContent).toBe('Confirmar');
    escolher(m.el, 'Voltar');
    expect(document.activeElement?.textContent).toBe('Voltar');
    expect(ponte.chamadasDe('acao_windows')).toEqual([]);
    escolher(m.el, item);
    escolher(m.el, 'Confirmar');
    await esperar();
    expect(ponte.chamadasDe('acao_windows')).toEqual([{ qual }]);
    expect(ponte.chamadasDe('fechar_painel')).toEqual([{}]);
  });

  // An installed terminal that exits at once, a shutdown the session refuses: the menu stays open and the
  // item says it didn't work, in the page's language, with the system's reason as its title; a retry that
  // works closes the panel.
  it.each([
    ['pt-BR', 'pt-BR', 'Não funcionou', ['Terminal'], 'terminal', 'x-terminal-emulator terminou com o código 230'],
    [
      'en',
      'en-US',
      "Didn't work",
      ['Power', 'Shut down', 'Confirm'],
      'desligar',
      'Interactive authentication required.',
    ],
  ] as const)(
    'a refused action keeps the menu open and says so on its item (%s)',
    async (lingua, formato, nota, passos, qual, motivo) => {
      aplicarIdioma({ idioma: lingua, formato, segundos: false });
      let recusar = true;
      ponte.definir('acao_windows', () => (recusar ? Promise.reject(motivo) : null));
      const m = montar(<MenuSistema />);
      for (const p of passos) escolher(m.el, p);
      await vi.waitFor(() => expect(m.el.querySelector('[role="alert"]')).not.toBeNull());
      expect(ponte.chamadasDe('acao_windows')).toEqual([{ qual }]);
      expect(ponte.chamadasDe('fechar_painel')).toEqual([]);
      const aviso = m.el.querySelector('[role="alert"]')!;
      expect(aviso.textContent).toBe(nota);
      const botao = aviso.closest('button')!;
      expect(botao.disabled).toBe(false);
      expect(botao.title).toBe(`${passos[passos.length - 1]}: ${motivo}`);
      recusar = false;
      act(() => botao.click());
      await esperar();
      expect(m.el.querySelector('[role="alert"]')).toBeNull();
      expect(ponte.chamadasDe('fechar_painel')).toEqual([{}]);
    },
  );

  // A program removed since the page last asked: the back end refuses the press, the page asks again and the
  // item shows as one nothing serves, in the page's language, instead of the back end's sentence.
  it.each([
    ['pt-BR', 'pt-BR', 'Não disponível neste sistema', 'Não instalado'],
    ['en', 'en-US', 'Not available on this system', 'Not installed'],
  ] as const)('an action nothing serves any more says so on its item (%s)', async (lingua, formato, texto, nota) => {
    aplicarIdioma({ idioma: lingua, formato, segundos: false });
    let sumiu = false;
    ponte.definir('acoes_windows_disponiveis', () => ({ terminal: !sumiu }));
    ponte.definir('acao_windows', () => {
      sumiu = true;
      return Promise.reject('sem equivalente neste sistema');
    });
    const m = montar(<MenuSistema />);
    escolher(m.el, 'Terminal');
    const item = () => m.el.querySelector<HTMLButtonElement>('[data-acao-windows="terminal"]')!;
    await vi.waitFor(() => expect(item().title).toBe(`Terminal: ${texto}`));
    expect(item().disabled).toBe(true);
    expect(item().querySelector('.menu-app-nota')?.textContent).toBe(nota);
    expect(ponte.chamadasDe('acao_windows')).toEqual([{ qual: 'terminal' }]);
    expect(ponte.chamadasDe('fechar_painel')).toEqual([]);
  });

  it('Back from power returns to the main view; power settings run at once; quit calls sair', async () => {
    const m = montar(<MenuSistema />);
    escolher(m.el, 'Energia');
    escolher(m.el, 'Voltar');
    expect(document.activeElement?.textContent).toBe('Aplicativos');
    escolher(m.el, 'Energia');
    escolher(m.el, 'Configurações');
    escolher(m.el, 'Voltar');
    escolher(m.el, 'Sair do Velunor');
    await esperar();
    expect(ponte.chamadasDe('acao_windows')).toEqual([{ qual: 'energia' }]);
    expect(ponte.chamadasDe('sair')).toEqual([{}]);
  });
});
