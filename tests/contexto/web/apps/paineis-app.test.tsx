// The app pieces' panels: the peek of a piece's windows, its menu and a group's panel.
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it } from 'vitest';
import { MenuApp, desafixar, fixar } from '../../../../web/src/apps/MenuApp';
import { PainelGrupo } from '../../../../web/src/apps/PainelGrupo';
import { PainelJanelas } from '../../../../web/src/apps/PainelJanelas';
import type { DadosMenuApp } from '../../../../web/src/apps/acoes';
import { hashCurto, mesclarSoltura, montarEntradas, type EstadoBarra } from '../../../../web/src/apps/modelo';
import type { Configuracao } from '../../../../web/src/config/tipos';
import { aplicarIdioma } from '../../../../web/src/idioma';
import { esperar, limparMontados, montar, prepararPonte } from '../ajuda';

afterEach(() => limparMontados());

const janela = (id: number, exe: string, titulo = `Doc ${id} - Editor`, ativa = false) => ({
  id,
  titulo,
  exe,
  app: '',
  ativa,
  atencao: false,
  icone: null,
});
const estado: EstadoBarra = {
  fixados: [{ nome: 'Editor', atalho: '/a/editor.desktop', alvo: '/usr/bin/editor', app: '', icone: null }],
  janelas: [
    janela(1, '/usr/bin/editor', 'Um - Editor', true),
    janela(2, '/usr/bin/editor'),
    janela(3, '/usr/bin/visor', 'Foto'),
  ],
  falta: null,
};
const config = { idioma: 'pt-BR', posicao: 'base' } as Configuracao;

function ponte(e: EstadoBarra, extra: Record<string, (a: Record<string, unknown>) => unknown> = {}) {
  return prepararPonte({
    rotulo: 'painel-1',
    comandos: {
      ler_config: () => config,
      estado_barra: () => e,
      miniaturas: () => null,
      focar_janela: () => null,
      fechar_janela: () => null,
      fechar_painel: () => null,
      widget_log: () => null,
      ...extra,
    },
  });
}

describe('peek', () => {
  it("shows one card per window of the piece, acts on them and places each thumbnail's box", async () => {
    const p = ponte(estado);
    const { el } = montar(<PainelJanelas chave={hashCurto('/a/editor.desktop')} />);
    await esperar();
    const cartoes = [...el.querySelectorAll('.previa-cartao')];
    expect(cartoes.map((c) => c.querySelector('.previa-titulo')?.textContent)).toEqual([
      'Um - Editor',
      'Doc 2 - Editor',
    ]);
    expect(cartoes[0].classList.contains('ativa')).toBe(true);
    expect(cartoes[1].querySelector('.previa-fechar')?.getAttribute('aria-label')).toBe('Fechar Doc 2 - Editor');
    act(() => (cartoes[1].querySelector('.previa-fechar') as HTMLButtonElement).click());
    act(() => (cartoes[0].querySelector('.previa-focar') as HTMLButtonElement).click());
    await esperar();
    expect(p.chamadasDe('fechar_janela')).toEqual([{ id: 2 }]);
    expect(p.chamadasDe('focar_janela')).toEqual([{ id: 1 }]);
    const lugares = p.chamadasDe('miniaturas').at(-1)?.lugares as { id: number }[];
    expect(lugares.map((l) => l.id)).toEqual([1, 2]);
    expect(p.chamadasDe('fechar_painel')).toEqual([]);
  });

  it('closes itself when the last window goes, but not before the state arrives', async () => {
    const p = ponte(estado);
    montar(<PainelJanelas chave={hashCurto('/usr/bin/visor')} />);
    await esperar();
    expect(p.chamadasDe('fechar_painel')).toEqual([]);
    act(() => p.dispararEvento('estado-barra', { ...estado, janelas: estado.janelas.slice(0, 2) }));
    await esperar();
    expect(p.chamadasDe('fechar_painel')).toHaveLength(1);
  });
});

const dados = (extra: Partial<DadosMenuApp> = {}): DadosMenuApp => ({
  chave: 'editor.desktop',
  nome: 'Editor',
  icone: null,
  janelas: [1, 2],
  encerraveis: [1, 2],
  janelaAFixar: null,
  recentes: [
    { indice: 4, nome: 'notas.txt', tipo: 'arquivo' },
    { indice: 7, nome: 'projeto', tipo: 'pasta' },
  ],
  localDisponivel: true,
  atalhosEm: 1,
  consulta: 'renovada',
  atalhoFixado: '/a/editor.desktop',
  ...extra,
});

describe('app menu', () => {
  const acoes = (el: HTMLElement) =>
    [...el.querySelectorAll<HTMLElement>('[role="menuitem"]')].map((b) => b.dataset.acao);

  it.each<[string, Partial<DadosMenuApp>, string[]]>([
    [
      'pinned, with windows, recent items and a location',
      {},
      [
        'galeria',
        'configuracoes',
        'recente-4',
        'recente-7',
        'nova',
        'local',
        'fechar',
        'encerrar',
        'desafixar',
        'sair',
      ],
    ],
    [
      'unpinned with windows, offering to pin the window',
      { atalhoFixado: undefined, recentes: [], janelaAFixar: 1 },
      ['galeria', 'configuracoes', 'nova', 'local', 'fechar', 'encerrar', 'fixar', 'sair'],
    ],
    [
      'windows whose process the system does not name: End task shown disabled',
      { encerraveis: [] },
      [
        'galeria',
        'configuracoes',
        'recente-4',
        'recente-7',
        'nova',
        'local',
        'fechar',
        'encerrar',
        'desafixar',
        'sair',
      ],
    ],
    [
      'unpinned without windows: nothing to pin',
      { janelas: [], recentes: [], localDisponivel: false, atalhoFixado: undefined },
      ['galeria', 'configuracoes', 'abrir', 'sair'],
    ],
  ])('%s', (_n, extra, esperado) => {
    ponte(estado);
    const d = dados(extra);
    if (extra.atalhoFixado === undefined && 'atalhoFixado' in extra) delete d.atalhoFixado;
    const { el } = montar(<MenuApp menuApp={d} config={config} salvar={() => Promise.resolve()} />);
    expect(acoes(el)).toEqual(esperado);
    expect(el.querySelector('.menu-app-secao')?.textContent ?? null).toBe(d.recentes.length > 0 ? 'Recentes' : null);
  });

  it.each<['pt-BR' | 'en', string, string]>([
    ['pt-BR', 'processo desconhecido', 'Encerrar tarefa indisponível: o sistema não diz'],
    ['en', 'process unknown', "End task unavailable: the system doesn't tell"],
  ])('End task with no process named says why, disabled, and does nothing (%s)', async (idioma, nota, dica) => {
    const p = ponte(estado, { encerrar_tarefa: () => null });
    aplicarIdioma({ idioma, formato: idioma === 'en' ? 'en-US' : 'pt-BR', segundos: false });
    const { el } = montar(
      <MenuApp menuApp={dados({ encerraveis: [] })} config={config} salvar={() => Promise.resolve()} />,
    );
    const b = el.querySelector<HTMLButtonElement>('[data-acao="encerrar"]')!;
    expect(b.disabled).toBe(true);
    expect(b.querySelector('.menu-app-nota')?.textContent).toBe(nota);
    expect(b.title.startsWith(dica)).toBe(true);
    act(() => b.click());
    await esperar();
    expect(p.chamadasDe('encerrar_tarefa')).toEqual([]);
    expect(p.chamadasDe('fechar_painel')).toEqual([]);
  });

  it('runs each action and closes after it settled, failures included', async () => {
    const p = ponte(estado, {
      abrir_atalho_do_app: () => Promise.reject('O item não existe mais.'),
      encerrar_tarefa: () => null,
      nova_janela: () => null,
      abrir_local_do_app: () => null,
    });
    const { el } = montar(
      <MenuApp menuApp={dados({ encerraveis: [2, 9] })} config={config} salvar={() => Promise.resolve()} />,
    );
    const clicar = async (acao: string) => {
      act(() => el.querySelector<HTMLButtonElement>(`[data-acao="${acao}"]`)!.click());
      await esperar();
    };
    await clicar('recente-7');
    expect(p.chamadasDe('abrir_atalho_do_app')).toEqual([{ chave: 'editor.desktop', indice: 7 }]);
    expect(p.chamadasDe('fechar_painel')).toHaveLength(1);
    await clicar('fechar');
    expect(p.chamadasDe('fechar_janela')).toEqual([{ id: 1 }, { id: 2 }]);
    await clicar('encerrar');
    // Only the windows whose process the system named, and only the piece's own.
    expect(p.chamadasDe('encerrar_tarefa')).toEqual([{ id: 2 }]);
    await clicar('local');
    expect(p.chamadasDe('abrir_local_do_app')).toEqual([{ chave: 'editor.desktop' }]);
    expect(p.chamadasDe('fechar_painel')).toHaveLength(4);
    // A new window keeps the menu open.
    await clicar('nova');
    expect(p.chamadasDe('nova_janela')).toEqual([{ id: 1 }]);
    expect(p.chamadasDe('fechar_painel')).toHaveLength(4);
    expect(el.textContent).toContain('Fechar as 2 janelas');
  });

  it('a pin that starts nothing keeps the menu open and says why', async () => {
    let resposta: string | null = 'nao-e-atalho';
    const p = ponte(estado, { abrir_fixado: () => resposta });
    const d = dados({ janelas: [], recentes: [], localDisponivel: false });
    const { el } = montar(<MenuApp menuApp={d} config={config} salvar={() => Promise.resolve()} />);
    const abrir = async () => {
      act(() => el.querySelector<HTMLButtonElement>('[data-acao="abrir"]')!.click());
      await esperar();
    };
    await abrir();
    expect(p.chamadasDe('abrir_fixado')).toEqual([{ atalho: '/a/editor.desktop' }]);
    expect(p.chamadasDe('fechar_painel')).toEqual([]);
    expect(el.querySelector('[role="alert"]')?.textContent).toBe(
      'Não foi possível abrir Editor: o arquivo não é um atalho de aplicativo.',
    );
    resposta = null;
    await abrir();
    expect(p.chamadasDe('fechar_painel')).toHaveLength(1);
  });

  it.each([
    ['pt-BR', 'pt-BR', 'Nenhum programa deste sistema abriu o local do arquivo.'],
    ['en', 'en-US', 'No program on this system opened the file location.'],
  ] as const)('a file location nothing opens keeps the menu open and says so (%s)', async (idioma, formato, texto) => {
    let recusar = true;
    const p = ponte(estado, {
      abrir_local_do_app: () => (recusar ? Promise.reject('Não foi possível abrir o local.') : null),
    });
    // After the bridge, which starts every test in Portuguese.
    aplicarIdioma({ idioma, formato, segundos: false });
    const { el } = montar(<MenuApp menuApp={dados()} config={config} salvar={() => Promise.resolve()} />);
    const local = async () => {
      act(() => el.querySelector<HTMLButtonElement>('[data-acao="local"]')!.click());
      await esperar();
    };
    await local();
    expect(p.chamadasDe('fechar_painel')).toEqual([]);
    expect(el.querySelector('[role="alert"]')?.textContent).toBe(texto);
    recusar = false;
    await local();
    expect(p.chamadasDe('abrir_local_do_app')).toHaveLength(2);
    expect(p.chamadasDe('fechar_painel')).toHaveLength(1);
  });

  it('unpins and pins through the configuration, ignoring case', () => {
    const c = {
      fixadosSoltos: [{ nome: 'E', atalho: '/A/EDITOR.desktop', alvo: '', app: '' }],
      fixadosOcultos: ['/x'],
    } as never;
    const editor = { atalho: '/a/editor.desktop', alvo: '', app: '' };
    expect(desafixar(c, editor)).toMatchObject({
      fixadosSoltos: [],
      fixadosOcultos: ['/x', '/a/editor.desktop'],
    });
    expect(desafixar({ fixadosOcultos: ['/A/Editor.desktop'] } as never, editor).fixadosOcultos).toEqual([
      '/A/Editor.desktop',
    ]);
    const pino = { nome: 'T', atalho: '/t', alvo: '/usr/bin/t', app: '' };
    expect(fixar({ fixadosOcultos: ['/T'] } as never, pino)).toMatchObject({
      fixadosSoltos: [pino],
      fixadosOcultos: [],
    });
    expect(
      fixar({ fixadosSoltos: [{ ...pino, atalho: '/outro', alvo: '/USR/BIN/T' }] } as never, pino).fixadosSoltos,
    ).toHaveLength(1);
  });

  // The bar's pieces for a configuration and a published state: [pinned?, window ids] each.
  const pecas = (c: Configuracao, e: EstadoBarra) =>
    montarEntradas(c, e).entradas.map((x) =>
      x.tipo === 'app' ? [!!x.grupo.fixado, x.grupo.janelas.map((j) => j.id)] : [],
    );
  const xterm = { id: 1, titulo: 'uxterm', exe: '/usr/bin/xterm', app: '', ativa: false, icone: null, atencao: false };
  const fixo = { nome: 'uxterm', atalho: '/d/fixados/uxterm.desktop', alvo: '/usr/bin/xterm', app: '' };

  it('pins a window at once, and pin, unpin, pin is a round trip with one unpin', async () => {
    const antes: EstadoBarra = { fixados: [], janelas: [xterm], falta: null };
    // What the watcher publishes once it read the pin: the window has the pin's identity.
    const lido: EstadoBarra = {
      fixados: [{ ...fixo, app: 'uxterm.desktop', icone: null }],
      janelas: [{ ...xterm, app: 'uxterm.desktop' }],
      falta: null,
    };
    let pinoDoBackEnd = fixo;
    const p = ponte(antes, { fixar_janela: () => pinoDoBackEnd });
    const fixarPeloMenu = async (c: Configuracao) => {
      let salvo: Configuracao | null = null;
      const d = dados({ atalhoFixado: undefined, janelas: [1], janelaAFixar: 1, nome: 'uxterm' });
      delete d.atalhoFixado;
      const salvar = (n: Configuracao) => {
        salvo = n;
        return Promise.resolve();
      };
      const { el } = montar(<MenuApp menuApp={d} config={c} salvar={salvar} />);
      act(() => el.querySelector<HTMLButtonElement>('[data-acao="fixar"]')!.click());
      await esperar();
      limparMontados();
      return salvo!;
    };

    const fixada = await fixarPeloMenu(config);
    expect(p.chamadasDe('fixar_janela')).toEqual([{ id: 1, nome: 'uxterm' }]);
    expect(pecas(fixada, antes)).toEqual([[true, [1]]]);
    expect(pecas(fixada, lido)).toEqual([[true, [1]]]);

    const solta = desafixar(fixada, { atalho: fixo.atalho, alvo: fixo.alvo, app: 'uxterm.desktop' });
    expect(pecas(solta, lido)).toEqual([[false, [1]]]);

    pinoDoBackEnd = { ...fixo, app: 'uxterm.desktop' };
    const deNovo = await fixarPeloMenu(solta);
    expect(pecas(deNovo, lido)).toEqual([[true, [1]]]);
    expect(desafixar(deNovo, { atalho: fixo.atalho, alvo: fixo.alvo, app: 'uxterm.desktop' })).toEqual(solta);
  });

  it('one unpin takes off a dropped program, whose back-end pin and loose pin differ', () => {
    const c = { ...config, fixadosSoltos: [{ nome: 'foo', atalho: '/usr/bin/foo', alvo: '/usr/bin/foo', app: '' }] };
    const e: EstadoBarra = {
      fixados: [
        { nome: 'foo', atalho: '/d/fixados/foo.desktop', alvo: '/usr/bin/foo', app: 'foo.desktop', icone: null },
      ],
      janelas: [],
      falta: null,
    };
    expect(pecas(c, e)).toEqual([[true, []]]);
    expect(
      pecas(desafixar(c, { atalho: '/d/fixados/foo.desktop', alvo: '/usr/bin/foo', app: 'foo.desktop' }), e),
    ).toEqual([]);
  });

  // What the back end publishes for each dropped path once it wrote the pin of the same name.
  it.each([
    ['a program', '/usr/bin/foo', { nome: 'foo', atalho: '/d/fixados/foo.desktop', alvo: '/usr/bin/foo' }],
    [
      'a desktop entry',
      '/usr/share/applications/foo.desktop',
      { nome: 'Foo', atalho: '/d/fixados/foo.desktop', alvo: '/opt/foo/run' },
    ],
  ])('drop, unpin, drop of %s is a round trip to the pin that gathers its windows', (_n, caminho, doBackEnd) => {
    const pinado = { ...doBackEnd, app: 'foo.desktop', icone: null };
    const outro = {
      nome: 'bar',
      atalho: '/d/fixados/bar.desktop',
      alvo: '/usr/bin/bar',
      app: 'bar.desktop',
      icone: null,
    };
    const janela = {
      id: 7,
      titulo: 'Foo',
      exe: pinado.alvo,
      app: 'foo.desktop',
      ativa: false,
      icone: null,
      atencao: false,
    };
    const e: EstadoBarra = { fixados: [pinado, outro], janelas: [janela], falta: null };
    const soltar = (c: Configuracao) => {
      const r = mesclarSoltura(c, [caminho]);
      expect(r.fixar).toEqual([caminho]);
      return { ...c, fixadosSoltos: r.fixadosSoltos, fixadosOcultos: r.fixadosOcultos } as Configuracao;
    };
    const c0 = { ...config, fixadosOcultos: [outro.atalho] } as Configuracao;

    const primeira = soltar(c0);
    expect(pecas(primeira, e)).toEqual([[true, [7]]]);
    const solta = desafixar(primeira, pinado);
    expect(pecas(solta, e)).toEqual([[false, [7]]]);
    const segunda = soltar(solta);
    expect(segunda).toEqual(primeira);
    expect(montarEntradas(segunda, e).entradas.map((x) => x.id)).toEqual(['foo.desktop']);
  });
});

describe('group panel', () => {
  it('renames the group and activates a member', async () => {
    const grupo = { id: 'grupo-x', nome: 'Trabalho', membros: ['/a/editor.desktop', '/usr/bin/visor'] };
    const salvos: unknown[] = [];
    const p = ponte(estado, { ativar_janela: () => null });
    const { el } = montar(
      <PainelGrupo
        grupo="grupo-x"
        config={{ ...config, gruposApps: [grupo] } as Configuracao}
        salvar={(c) => {
          salvos.push(c);
          return Promise.resolve();
        }}
      />,
    );
    await esperar();
    const botoes = [...el.querySelectorAll<HTMLButtonElement>('button[data-app]')];
    expect(botoes.map((b) => b.textContent)).toEqual(['Editor', 'Foto']);
    const campo = el.querySelector('input')!;
    act(() => {
      campo.value = 'Casa';
      campo.dispatchEvent(new Event('input', { bubbles: true }));
    });
    act(() => {
      campo.dispatchEvent(new FocusEvent('blur'));
    });
    expect(salvos).toHaveLength(1);
    expect((salvos[0] as { gruposApps: { nome: string }[] }).gruposApps[0].nome).toBe('Casa');
    act(() => botoes[1].click());
    await esperar();
    expect(p.chamadasDe('ativar_janela')).toEqual([{ id: 3 }]);
    expect(p.chamadasDe('fechar_painel')).toHaveLength(1);
  });
});
