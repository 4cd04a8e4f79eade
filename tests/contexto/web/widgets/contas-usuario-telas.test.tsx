// The account widgets' tiles, panels and menus in their three connection states (not connected,
// connected with data, read failed), over the fake bridge's secret commands and sign-in.
// The machine is in São Paulo: the times below are its wall clock.
process.env.TZ = 'America/Sao_Paulo';

import { h } from 'preact';
import { act } from 'preact/test-utils';
import type { Configuracao } from '../../../../web/src/config/tipos';
import type { Leitura } from '../../../../web/src/leitura/tipos';
import type { ItemMenu } from '../../../../web/src/registro/tipos';
import { ErroDoComando } from '../../../../web/src/ponte';
import { assentar, definicao, idioma, montar, type Montado } from './ajuda';

/** The element's texts, one per text node, joined by a blank (as a reader hears separate cells). */
function texto(el: Node | null | undefined): string {
  const partes: string[] = [];
  const andar = (n: Node) => {
    if (n.nodeType === 3) partes.push(n.textContent ?? '');
    else n.childNodes.forEach(andar);
  };
  if (el) andar(el);
  return partes
    .join(' ')
    .replace(/[\s\u00a0]+/g, ' ')
    .trim();
}

const AGORA = Date.parse('2026-12-14T15:00:00Z');
const expirou = new ErroDoComando('a conexão com a conta expirou', 'credencial');
const $ = (el: Element, s: string) => el.querySelector(s);

function leitura(dados: unknown, extra: Partial<Leitura> = {}): Leitura {
  return { dados, erro: null, atualizadoEm: AGORA, antigo: false, carregando: false, tentarDeNovo: vi.fn(), ...extra };
}

const abertos: Montado[] = [];
async function vista(id: string, parte: 'Compacto' | 'Painel', l: Leitura, config = {} as Configuracao, comandos = {}) {
  const w = definicao(id);
  const opcoes = { ...w.opcoesPadrao, ...((config.opcoesWidgets?.[id] as object) ?? {}) };
  const m = await montar(h(w[parte]!, { leitura: l, opcoes, config }), config, {
    segredo_existe: () => true,
    widget_log: () => null,
    ...comandos,
  });
  abertos.push(m);
  await assentar();
  return m;
}

async function menu(id: string, conectada: boolean, config = {} as Configuracao): Promise<ItemMenu[]> {
  const w = definicao(id);
  let itens: ItemMenu[] = [];
  function Menu() {
    itens = w.useAcoesMenu!(config, w);
    return null;
  }
  abertos.push(await montar(h(Menu, null), config, { segredo_existe: () => conectada }));
  await assentar();
  return itens;
}

beforeEach(() => {
  vi.useFakeTimers({ now: AGORA, toFake: ['Date'] });
  idioma('pt-BR');
});
afterEach(() => {
  while (abertos.length) abertos.pop()!.desmontar();
  vi.useRealTimers();
});

describe('sign-in widgets: tiles', () => {
  it.each([
    ['not connected', 'gmail', leitura({ conectada: false }), '.conectar-ladrilho', 'Gmail Conectar'],
    [
      'no property yet',
      'search-console',
      leitura(null, { erro: 'propriedade não informada' }),
      '.conectar-ladrilho',
      'Search Console Conectar',
    ],
    [
      'expired account',
      'outlook',
      leitura({ conectada: true, naoLidos: 3 }, { erro: 'a conexão com a conta expirou', falha: expirou }),
      '.conta-em-aviso',
      null,
    ],
    ['before the first read', 'x', leitura(null), '.ladrilho', 'X —'],
  ])('%s: %s', async (_caso, id, l, classe, esperado) => {
    const m = await vista(id, 'Compacto', l);
    expect($(m.el, classe)).not.toBeNull();
    if (esperado) expect(texto(m.el)).toBe(esperado);
  });

  it.each([
    [0, '0 não lidos', false],
    [1, '1 não lido', true],
    [1234, '1.234 não lidos', true],
  ])('%i unread: %s, highlighted %s', async (n, valor, avisos) => {
    const m = await vista('gmail', 'Compacto', leitura({ conectada: true, naoLidos: n }));
    expect(texto($(m.el, '.ladrilho-valor'))).toBe(valor);
    expect($(m.el, '.ladrilho')!.classList.contains('com-avisos')).toBe(avisos);
  });

  it('in English', async () => {
    idioma('en', 'en-US');
    const g = await vista('gmail', 'Compacto', leitura({ conectada: true, naoLidos: 2 }));
    expect(texto($(g.el, '.ladrilho-valor'))).toBe('2 unread');
    const x = await vista(
      'x',
      'Compacto',
      leitura({ conectada: true, usuario: 'velunor', seguidores: 15200, seguindo: 3, posts: 9 }),
    );
    expect(texto($(x.el, '.ladrilho-valor'))).toBe('15.2K followers');
    const p = await vista('gmail', 'Painel', leitura({ conectada: true, naoLidos: 1 }));
    expect(texto($(p.el, '.oauth-numero'))).toBe('1 unread in your inbox');
    expect(texto($(p.el, 'button.oauth-acao'))).toBe('Open Gmail');
  });

  it('X followers compact; Search Console clicks with their chart', async () => {
    const x = await vista(
      'x',
      'Compacto',
      leitura({ conectada: true, usuario: 'velunor', seguidores: 15200, seguindo: 3, posts: 9 }),
    );
    expect([texto($(x.el, '.ladrilho-rotulo')), texto($(x.el, '.ladrilho-valor'))]).toEqual([
      '@velunor',
      '15,2 mil seguidores',
    ]);
    const sc = await vista(
      'search-console',
      'Compacto',
      leitura({ conectada: true, cliques: 482, impressoes: 12400, serie: [1, 4, 2] }),
    );
    expect(texto($(sc.el, '.ladrilho.receita'))).toBe('Cliques em 28 dias 482');
    expect($(sc.el, 'svg.mini-grafico')!.getAttribute('width')).toBe('44');
  });
});

describe('sign-in widgets: panels', () => {
  it('not connected: the sign-in form, which signs in through the back end', async () => {
    let conectada = false;
    const m = await vista('gmail', 'Painel', leitura({ conectada: false }), {} as Configuracao, {
      segredo_existe: () => conectada,
      oauth_conectar: () => {
        conectada = true;
        return null;
      },
    });
    const botao = $(m.el, 'form.conectar button[type="submit"]')!;
    expect(texto(botao)).toBe('Entrar com Gmail');
    await act(async () => {
      $(m.el, 'form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
    });
    await assentar();
    expect(m.ponte.chamadasDe('oauth_conectar')).toEqual([{ widget: 'gmail', idioma: 'pt-BR' }]);
  });

  it('connected: the figure, the service page and the disconnect footer', async () => {
    const m = await vista('gmail', 'Painel', leitura({ conectada: true, naoLidos: 1 }), {} as Configuracao, {
      abrir_pagina: () => null,
      fechar_painel: () => null,
    });
    expect(texto($(m.el, '.oauth-titulo'))).toBe('Gmail');
    expect(texto($(m.el, '.oauth-numero'))).toBe('1 não lido na caixa de entrada');
    expect($(m.el, '.oauth-rodape')).not.toBeNull();
    await act(async () => ($(m.el, 'button.oauth-acao') as HTMLButtonElement).click());
    await assentar();
    expect(texto($(m.el, 'button.oauth-acao'))).toBe('Abrir o Gmail');
    expect(m.ponte.chamadasDe('abrir_pagina')).toEqual([{ url: 'https://mail.google.com/' }]);
    expect(m.ponte.chamadasDe('fechar_painel')).toHaveLength(1);
  });

  it('a failed read shows the failure block with its fix; Search Console without a property asks for it', async () => {
    const m = await vista(
      'outlook',
      'Painel',
      leitura(null, { erro: 'a conexão com a conta expirou', falha: expirou }),
    );
    expect(texto($(m.el, '.conexao-falha button'))).toBe('Entrar de novo');
    const sc = await vista('search-console', 'Painel', leitura(null, { erro: 'propriedade não informada' }));
    expect($(sc.el, 'input[name="site"]')).not.toBeNull();
  });

  it.each([
    [false, ['conectar']],
    [true, ['atualizar', 'abrir-servico']],
  ])('menu with the account connected %s', async (conectada, ids) => {
    expect((await menu('gmail', conectada)).map((i) => i.id)).toEqual(ids);
  });

  it('Search Console connected without a property still offers the connect entry', async () => {
    expect((await menu('search-console', true)).map((i) => i.id)).toEqual(['conectar']);
    const com = { opcoesWidgets: { 'search-console': { site: 'sc-domain:a.com' } } } as unknown as Configuracao;
    expect((await menu('search-console', true, com)).map((i) => i.id)).toEqual(['atualizar', 'abrir-servico']);
  });
});

describe('Mercado Livre and Mercado Pago', () => {
  const vendas = {
    conectada: true,
    total: 1234.5,
    quantidade: 200,
    parcial: true,
    ultimas: [{ id: 1, valor: 99.9, quando: Date.parse('2026-12-14T13:30:00Z'), titulo: 'Caneca', itens: 1 }],
  };
  const comUsuario = { opcoesWidgets: { 'mercado-livre': { usuario: '123' } } } as unknown as Configuracao;

  it('tiles: count and total, "+" when partial; connect without data of an account', async () => {
    const ml = await vista('mercado-livre', 'Compacto', leitura(vendas));
    expect(texto($(ml.el, '.ladrilho-valor'))).toBe('200+ · R$ 1.234,50');
    expect($(ml.el, '.ladrilho')!.getAttribute('title')).toBe('Vendas de hoje no Mercado Livre');
    const mp = await vista(
      'mercado-pago',
      'Compacto',
      leitura({ conectada: true, total: 50, liquido: 48, quantidade: 2, parcial: false, ultimos: [] }),
    );
    expect(texto($(mp.el, '.ladrilho-valor'))).toBe('R$ 50,00');
    const semConta = await vista('mercado-pago', 'Compacto', leitura({ conectada: false }));
    expect($(semConta.el, '.conectar-ladrilho')).not.toBeNull();
  });

  it('panel lists today’s orders', async () => {
    const m = await vista('mercado-livre', 'Painel', leitura(vendas), comUsuario);
    const linhas = [...m.el.querySelectorAll('.painel-linha')].map(texto);
    expect(linhas[0]).toBe('Vendas de hoje no Mercado Livre 200 pedidos ou mais R$ 1.234,50');
    expect(linhas[1]).toBe('Caneca 10:30 · 1 item R$ 99,90');
  });

  it('a sign-in from the panel keeps the seller id, so the widget counts as connected', async () => {
    const m = await vista('mercado-livre', 'Painel', leitura({ conectada: false }), {} as Configuracao, {
      oauth_conectar: () => '98765',
    });
    expect($(m.el, 'form.conectar')).not.toBeNull();
    await act(async () => {
      $(m.el, 'form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
    });
    await assentar();
    expect(m.ponte.chamadasDe('oauth_conectar')).toEqual([{ widget: 'mercado-livre', idioma: 'pt-BR' }]);
    expect(m.opcoesSalvas('mercado-livre').at(-1)).toMatchObject({ usuario: '98765' });
  });

  it('Mercado Pago panel names the method and the net amount', async () => {
    const m = await vista(
      'mercado-pago',
      'Painel',
      leitura({
        conectada: true,
        total: 60,
        liquido: 57,
        quantidade: 1,
        parcial: false,
        ultimos: [
          {
            id: 1,
            valor: 60,
            liquido: 57,
            metodo: 'pix',
            quando: Date.parse('2026-12-14T12:05:00Z'),
            descricao: 'Curso',
          },
        ],
      }),
    );
    const linhas = [...m.el.querySelectorAll('.painel-linha')].map(texto);
    expect(linhas).toEqual([
      'Recebido hoje no Mercado Pago 1 pagamento · líquido R$ 57,00 R$ 60,00',
      'Pix · 09:05 Curso R$ 60,00',
    ]);
  });
});

describe('example figures of the connect forms', () => {
  const conta = (id: string, usuario?: string) =>
    ({ opcoesWidgets: usuario ? { [id]: { usuario } } : {} }) as unknown as Configuracao;
  it.each([
    ['gmail', conta('gmail'), 'Exemplo não lidos na caixa de entrada 8'],
    ['mercado-pago', conta('mercado-pago'), 'Exemplo Recebido hoje R$ 640 Pagamentos aprovados 8'],
    ['youtube-inscritos', conta('youtube'), 'Exemplo Inscritos 1.240 Visualizações 28.400 Vídeos 18'],
    ['instagram', conta('instagram'), 'Exemplo Seguidores 842 Publicações 36'],
  ])('%s: shown above the form while nothing is connected, gone once it is', async (id, config, esperado) => {
    const sem = await vista(id, 'Painel', leitura(null), config, { segredo_existe: () => false });
    expect($(sem.el, '.previa-conta + form.conectar')).not.toBeNull();
    expect(texto($(sem.el, `.previa-conta[data-widget="${id}"]`))).toBe(esperado);
    const ligado = await vista(id, 'Painel', leitura(null), id === 'instagram' ? conta(id, 'velunor') : config);
    expect($(ligado.el, '.previa-conta')).toBeNull();
  });
});

describe('YouTube and Instagram', () => {
  it('YouTube: connect tile without a key; with one, a hidden subscriber count shows a dash', async () => {
    expect(definicao('youtube-inscritos').marcaMenu).toBe('youtube');
    const semChave = await vista('youtube-inscritos', 'Compacto', leitura(null), {} as Configuracao, {
      segredo_existe: () => false,
    });
    expect($(semChave.el, '.conectar-ladrilho')).not.toBeNull();
    const config = { opcoesWidgets: { youtube: { canal: '@velunor' } } } as unknown as Configuracao;
    const canal = {
      items: [
        {
          snippet: { title: 'Velunor' },
          statistics: { hiddenSubscriberCount: true, viewCount: '10', videoCount: '2' },
        },
      ],
    };
    const m = await vista('youtube-inscritos', 'Compacto', leitura(null), config, {
      widget_http: () => ({ corpo: JSON.stringify(canal), obtidoEm: AGORA / 1000, antigo: false, erro: null }),
    });
    await assentar();
    expect(m.ponte.chamadasDe('widget_http')[0]).toMatchObject({ widget: 'youtube', segredo: 'chave' });
    expect(texto(m.el)).toBe('Velunor —');
  });

  it.each([
    ['no name', {}, leitura(null), '.conectar-ladrilho', 'Instagram Definir perfil'],
    [
      'a read failure',
      { usuario: 'velunor' },
      leitura(null, { erro: 'perfil não encontrado' }),
      '.conta-em-aviso',
      null,
    ],
    [
      'many followers',
      { usuario: '@velunor' },
      leitura({ usuario: 'velunor', seguidores: '1,234', posts: '36' }),
      '.ladrilho',
      '@velunor 1,234 seguidores',
    ],
    [
      'one follower',
      { usuario: 'velunor' },
      leitura({ usuario: 'velunor', seguidores: '1', posts: '' }),
      '.ladrilho',
      '@velunor 1 seguidor',
    ],
  ])('Instagram tile with %s', async (_caso, opcoes, l, classe, esperado) => {
    const config = { opcoesWidgets: { instagram: opcoes } } as unknown as Configuracao;
    const m = await vista('instagram', 'Compacto', l, config);
    expect($(m.el, classe)).not.toBeNull();
    if (esperado) expect(texto(m.el)).toBe(esperado);
  });

  it('Instagram panel saves a typed profile name and refuses one with a space', async () => {
    const m = await vista('instagram', 'Painel', leitura(null));
    const campo = $(m.el, 'input[name="usuario"]') as HTMLInputElement;
    const enviar = async (v: string) => {
      await act(async () => {
        campo.value = v;
        campo.dispatchEvent(new Event('input', { bubbles: true }));
      });
      await act(async () => {
        $(m.el, 'form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
      });
      await assentar();
    };
    await enviar('com espaço');
    expect(m.opcoesSalvas('instagram')).toEqual([]);
    expect($(m.el, '[role="alert"]')).not.toBeNull();
    await enviar(' @velunor ');
    expect(m.opcoesSalvas('instagram').at(-1)).toMatchObject({ usuario: '@velunor' });
  });
});
