import { describe, expect, it } from 'vitest';
import {
  agruparPecas,
  criarGrupoApps,
  hashCurto,
  idGrupoApps,
  mesclarFixados,
  mesclarSoltura,
  montarEntradas,
  montarPecasApps,
  nomeDaPeca,
  normalizarCaminhoSolto,
  normalizarChavesApps,
  type Fixado,
  type JanelaAberta,
} from '../../../../web/src/apps/modelo';

const pino = (nome: string, atalho: string, alvo = '', app = '', icone: string | null = null): Fixado => ({
  nome,
  atalho,
  alvo,
  app,
  icone,
});
let proximoId = 100;
const janela = (titulo: string, exe: string, app = '', extra: Partial<JanelaAberta> = {}): JanelaAberta => ({
  id: proximoId++,
  titulo,
  exe,
  app,
  ativa: false,
  icone: null,
  atencao: false,
  ...extra,
});

describe('hashCurto', () => {
  it.each([
    ['', '45h'],
    ['Microsoft.WindowsTerminal_8wekyb3d8bbwe!App', '1i4bzy2'],
  ])('%j -> %s', (texto, esperado) => {
    expect(hashCurto(texto)).toBe(esperado);
  });
});

describe('mesclarFixados', () => {
  const base = [
    pino('Edge', 'C:\\p\\Edge.lnk', 'C:\\e\\msedge.exe', 'MSEdge'),
    pino('Notas', 'C:\\p\\Notas.lnk', 'C:\\n\\notas.exe'),
  ];
  it.each([
    ['hidden pins go, case ignored', [], ['c:\\P\\edge.LNK'], ['C:\\p\\Notas.lnk']],
    [
      'a loose pin with the same shortcut is not added',
      [{ nome: 'x', atalho: 'c:\\p\\notas.lnk', alvo: '', app: '' }],
      [],
      ['C:\\p\\Edge.lnk', 'C:\\p\\Notas.lnk'],
    ],
    [
      'same app id, case ignored',
      [{ nome: 'x', atalho: 'shell:AppsFolder\\msedge', alvo: '', app: 'msedge' }],
      [],
      ['C:\\p\\Edge.lnk', 'C:\\p\\Notas.lnk'],
    ],
    [
      'same target',
      [{ nome: 'x', atalho: 'D:\\n.exe', alvo: 'C:\\N\\NOTAS.EXE', app: '' }],
      [],
      ['C:\\p\\Edge.lnk', 'C:\\p\\Notas.lnk'],
    ],
    [
      'empty targets never match',
      [{ nome: 'x', atalho: 'D:\\x.lnk', alvo: '', app: '' }],
      [],
      ['C:\\p\\Edge.lnk', 'C:\\p\\Notas.lnk', 'D:\\x.lnk'],
    ],
    [
      'loose pins repeated among themselves come once',
      [
        { nome: 'a', atalho: 'D:\\a.exe', alvo: 'D:\\a.exe', app: '' },
        { nome: 'a', atalho: 'D:\\A.EXE', alvo: 'D:\\A.EXE', app: '' },
      ],
      [],
      ['C:\\p\\Edge.lnk', 'C:\\p\\Notas.lnk', 'D:\\a.exe'],
    ],
  ])('%s', (_n, soltos, ocultos, atalhos) => {
    const r = mesclarFixados(base, soltos, ocultos);
    expect(r.map((f) => f.atalho)).toEqual(atalhos);
    for (const f of r.slice(2)) expect(f.icone).toBeNull();
  });
});

describe('montarPecasApps', () => {
  it('pins take their windows; other windows group by app, program, or stand alone', () => {
    const edge1 = janela('Notícias - Microsoft Edge', 'C:\\e\\msedge.exe', 'MSEdge', { ativa: true });
    const edge2 = janela('Busca - Microsoft Edge', 'C:\\e\\msedge.exe', 'msedge');
    const notas = janela('lista.txt — Notas', 'C:\\N\\NOTAS.EXE');
    const term = janela('PowerShell', 'C:\\t\\wt.exe', 'Term.App');
    const term2 = janela('cmd', 'C:\\t\\wt.exe', 'term.app');
    const calc = janela('', 'C:\\w\\calc.exe');
    const solta = janela('Sem programa', '');
    const pecas = montarPecasApps({
      fixados: [
        pino('Edge', 'C:\\p\\Edge.lnk', 'C:\\e\\msedge.exe', 'MSEdge'),
        pino('Notas', 'C:\\p\\Notas.lnk', 'C:\\n\\notas.exe'),
      ],
      janelas: [edge1, edge2, notas, term, term2, calc, solta],
    });
    expect(pecas.map((p) => [p.chave, p.nome, p.janelas.map((j) => j.id)])).toEqual([
      ['msedge', 'Edge', [edge1.id, edge2.id]],
      ['C:\\p\\Notas.lnk', 'Notas', [notas.id]],
      ['term.app', 'PowerShell', [term.id, term2.id]],
      ['c:\\w\\calc.exe', 'Calc', [calc.id]],
      [`janela-${solta.id}`, 'Sem programa', [solta.id]],
    ]);
  });

  it.each([
    ['pin name wins', { nome: 'x', fixado: pino('Pino', 'a'), janelas: [] }, 'Pino'],
    [
      'last part after a dash',
      { nome: 'x', fixado: null, janelas: [janela(' doc - Parte - Editor ', 'e.exe')] },
      'Editor',
    ],
    ['en dash and em dash count', { nome: 'x', fixado: null, janelas: [janela('a — b – Último', 'e.exe')] }, 'Último'],
    [
      'whole title without separator',
      { nome: 'x', fixado: null, janelas: [janela('Calculadora', 'e.exe')] },
      'Calculadora',
    ],
    [
      'program name when no title',
      { nome: 'x', fixado: null, janelas: [janela('  ', 'C:\\a\\spotify.EXE')] },
      'Spotify',
    ],
    ['piece name last', { nome: 'x', fixado: null, janelas: [] }, 'x'],
  ])('nomeDaPeca: %s', (_n, p, esperado) => {
    expect(nomeDaPeca(p)).toBe(esperado);
  });
});

describe('groups', () => {
  const g = (id: string, membros: string[], nome = id) => ({ id, nome, membros });
  it.each([
    [
      'no groups',
      ['a', 'b', 'c'],
      [],
      [
        ['app', 'a'],
        ['app', 'b'],
        ['app', 'c'],
      ],
    ],
    [
      'group at its first present member',
      ['x', 'b', 'y', 'a'],
      [g('G', ['a', 'b'])],
      [
        ['app', 'x'],
        ['grupo', 'G', ['a', 'b']],
        ['app', 'y'],
      ],
    ],
    [
      'one member present stays an app',
      ['a', 'x'],
      [g('G', ['a', 'b'])],
      [
        ['app', 'a'],
        ['app', 'x'],
      ],
    ],
    [
      'a key counts for its first group only',
      ['a', 'b', 'c'],
      [g('G1', ['a', 'b']), g('G2', ['a', 'c'])],
      [
        ['grupo', 'G1', ['a', 'b']],
        ['app', 'c'],
      ],
    ],
    [
      'groups of one member are skipped',
      ['a', 'b'],
      [g('G0', ['a']), g('G1', ['a', 'b'])],
      [['grupo', 'G1', ['a', 'b']]],
    ],
  ])('agruparPecas: %s', (_n, chaves, grupos, esperado) => {
    const r = agruparPecas(chaves, grupos).map((e) => (e.tipo === 'app' ? ['app', e.id] : ['grupo', e.id, e.membros]));
    expect(r).toEqual(esperado);
  });

  it.each([
    ['appends a new group', [], 'a', 'b', ' Dev ', [g(idGrupoApps('a', 'b'), ['a', 'b'], 'Dev')]],
    ['empty name becomes Grupo', [], 'a', 'b', '  ', [g(idGrupoApps('a', 'b'), ['a', 'b'], 'Grupo')]],
    [
      'members leave older groups, which drop below two',
      [g('G', ['a', 'c']), g('H', ['b', 'd', 'e'])],
      'a',
      'b',
      'n',
      [g('H', ['d', 'e']), g(idGrupoApps('a', 'b'), ['a', 'b'], 'n')],
    ],
    ['same key twice changes nothing', [g('G', ['a', 'c'])], 'a', 'a', 'n', [g('G', ['a', 'c'])]],
    ['an empty key changes nothing', [g('G', ['a', 'c'])], '', 'a', 'n', [g('G', ['a', 'c'])]],
  ])('criarGrupoApps: %s', (_n, grupos, a, b, nome, esperado) => {
    expect(criarGrupoApps(grupos, a, b, nome)).toEqual(esperado);
  });

  it('normalizarChavesApps rewrites shortcut keys to app ids, removes repeats and renames groups', () => {
    const fixados = [pino('T', 'C:\\p\\Term.lnk', '', 'Term.App'), pino('N', 'C:\\p\\N.lnk')];
    const config = {
      ordemApps: ['c:\\P\\term.lnk', 'x', 'term.app', 'C:\\p\\N.lnk'],
      gruposApps: [
        { id: 'velho', nome: 'g', membros: ['x', 'C:\\p\\Term.lnk'] },
        { id: 'um', nome: 'u', membros: ['C:\\p\\Term.lnk', 'term.app'] },
      ],
    };
    const r = normalizarChavesApps(config, fixados);
    expect(r.ordemApps).toEqual(['term.app', 'x', 'C:\\p\\N.lnk']);
    expect(r.gruposApps).toEqual([
      { id: idGrupoApps('x', 'term.app'), nome: 'g', membros: ['x', 'term.app'] },
      { id: 'um', nome: 'u', membros: ['term.app'] },
    ]);
    expect(normalizarChavesApps(config, [pino('N', 'C:\\p\\N.lnk')])).toBe(config);
  });
});

describe('montarEntradas', () => {
  const estado = {
    fixados: [pino('Term', 'C:\\p\\Term.lnk', '', 'Term.App'), pino('Notas', 'C:\\p\\Notas.lnk', 'C:\\n.exe')],
    janelas: [janela('Calc', 'C:\\calc.exe'), janela('Paint', 'C:\\paint.exe')],
  };
  it('listed keys come first in their order, the rest in built order', () => {
    const r = montarEntradas({ ordemApps: ['c:\\paint.exe', 'C:\\p\\Notas.lnk', 'sumiu'] }, estado);
    expect(r.entradas.map((e) => e.id)).toEqual(['c:\\paint.exe', 'C:\\p\\Notas.lnk', 'term.app', 'c:\\calc.exe']);
  });
  it('a piece ordered under its shortcut keeps its place once the back end reports its app id', () => {
    const r = montarEntradas({ ordemApps: ['c:\\calc.exe', 'C:\\p\\Term.lnk'] }, estado);
    expect(r.entradas.map((e) => e.id)).toEqual(['c:\\calc.exe', 'term.app', 'C:\\p\\Notas.lnk', 'c:\\paint.exe']);
  });
  it('groups carry their name and member pieces; ids follow the normalised members', () => {
    const r = montarEntradas(
      {
        gruposApps: [
          { id: 'g1', nome: 'Trabalho', membros: ['c:\\paint.exe', 'term.app'] },
          { id: 'g2', nome: 'Sumido', membros: ['c:\\calc.exe', 'nao-existe'] },
        ],
      },
      estado,
    );
    expect(r.entradas.map((e) => (e.tipo === 'app' ? e.id : [e.id, e.nome, e.membros.map((m) => m.chave)]))).toEqual([
      [idGrupoApps('c:\\paint.exe', 'term.app'), 'Trabalho', ['c:\\paint.exe', 'term.app']],
      'C:\\p\\Notas.lnk',
      'c:\\calc.exe',
    ]);
  });
  it('loose pins join as pieces and hidden pins leave', () => {
    const r = montarEntradas(
      {
        fixadosSoltos: [{ nome: 'Tool', atalho: 'D:\\Tool.exe', alvo: 'D:\\Tool.exe', app: '' }],
        fixadosOcultos: ['C:\\P\\NOTAS.LNK'],
      },
      estado,
    );
    expect(r.entradas.map((e) => e.id)).toEqual(['term.app', 'D:\\Tool.exe', 'c:\\calc.exe', 'c:\\paint.exe']);
  });
});

describe('normalizarCaminhoSolto', () => {
  it.each([
    ['D:\\Apps\\Tool.EXE', { nome: 'Tool', atalho: 'D:\\Apps\\Tool.EXE', alvo: 'D:\\Apps\\Tool.EXE', app: '' }],
    ['  "C:\\x\\Editor.lnk"  ', { nome: 'Editor', atalho: 'C:\\x\\Editor.lnk', alvo: '', app: '' }],
    ['file:///D:/Meus%20Apps/x.lnk', { nome: 'x', atalho: 'D:/Meus Apps/x.lnk', alvo: '', app: '' }],
    ['FILE:///D:/bad%zz/y.exe', { nome: 'y', atalho: 'D:/bad%zz/y.exe', alvo: 'D:/bad%zz/y.exe', app: '' }],
    ['file:///home/u/app.exe', { nome: 'app', atalho: '/home/u/app.exe', alvo: '/home/u/app.exe', app: '' }],
    [
      'shell:AppsFolder\\Microsoft.WindowsCalculator_8wekyb3d8bbwe!App',
      {
        nome: 'Microsoft.WindowsCalculator_8wekyb3d8bbwe!App',
        atalho: 'shell:AppsFolder\\Microsoft.WindowsCalculator_8wekyb3d8bbwe!App',
        alvo: '',
        app: 'Microsoft.WindowsCalculator_8wekyb3d8bbwe!App',
      },
    ],
    [
      '/usr/lib/firefox-esr/firefox-esr',
      {
        nome: 'firefox-esr',
        atalho: '/usr/lib/firefox-esr/firefox-esr',
        alvo: '/usr/lib/firefox-esr/firefox-esr',
        app: '',
      },
    ],
    [
      '/usr/bin/python3.11',
      { nome: 'python3.11', atalho: '/usr/bin/python3.11', alvo: '/usr/bin/python3.11', app: '' },
    ],
    [
      'file:///opt/Meu%20App.AppImage',
      { nome: 'Meu App', atalho: '/opt/Meu App.AppImage', alvo: '/opt/Meu App.AppImage', app: '' },
    ],
    [
      '/usr/share/applications/org.gnome.gedit.desktop',
      {
        nome: 'org.gnome.gedit',
        atalho: '/usr/share/applications/org.gnome.gedit.desktop',
        alvo: '',
        app: 'org.gnome.gedit.desktop',
      },
    ],
    ['/home/u/notas.txt', null],
    ['/home/u/.bashrc', null],
    ['/usr/share/applications/.desktop', null],
    ['//servidor/apps/tool', null],
    ['bin/tool', null],
    ['/', null],
    ['SHELL:APPSFOLDER\\', null],
    ['C:\\notas\\texto.txt', null],
    ['C:\\Pasta', null],
    ['C:\\a\\.exe', null],
    ['   ', null],
    ['""', null],
  ])('%j', (texto, esperado) => {
    expect(normalizarCaminhoSolto(texto)).toEqual(esperado);
  });
});

describe('mesclarSoltura', () => {
  const tool = { nome: 'Tool', atalho: 'D:\\Tool.exe', alvo: 'D:\\Tool.exe', app: '' };
  it.each([
    ['a program is added and handed on', {}, ['D:\\Tool.exe'], [tool], [], true, ['D:\\Tool.exe']],
    [
      'the same app twice is added once and handed on twice',
      {},
      ['D:\\Tool.exe', 'd:\\tool.EXE'],
      [tool],
      [],
      true,
      ['D:\\Tool.exe', 'd:\\tool.EXE'],
    ],
    [
      'an already loose pin only unhides',
      { fixadosSoltos: [tool], fixadosOcultos: ['d:\\TOOL.exe', 'outro'] },
      ['D:\\Tool.exe'],
      [tool],
      ['outro'],
      true,
      ['D:\\Tool.exe'],
    ],
    ['nothing new changes nothing', { fixadosSoltos: [tool] }, ['D:\\Tool.exe'], [tool], [], false, ['D:\\Tool.exe']],
    ['text files and folders are skipped', {}, ['C:\\a.txt', 'C:\\Pasta', 42], [], [], false, []],
    [
      'a program unhides the pin file of the same name it replaces, and only that one',
      { fixadosOcultos: ['/d/fixados/foo.desktop', '/d/fixados/foo.sh.desktop', '/d/fixados/foobar.desktop'] },
      ['/usr/local/bin/foo'],
      [{ nome: 'foo', atalho: '/usr/local/bin/foo', alvo: '/usr/local/bin/foo', app: '' }],
      ['/d/fixados/foo.sh.desktop', '/d/fixados/foobar.desktop'],
      true,
      ['/usr/local/bin/foo'],
    ],
  ])('%s', (_n, config, caminhos, soltos, ocultos, mudou, fixar) => {
    const r = mesclarSoltura(config, caminhos);
    expect(r).toEqual({ fixadosSoltos: soltos, fixadosOcultos: ocultos, mudou, fixar });
  });
});
