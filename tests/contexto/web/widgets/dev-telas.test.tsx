// The developer widgets over the fake bridge: recorded answers through widget_http up to what the
// tiles and panels show, the connection states and error kinds, and the LeetCode profile.
import { h } from 'preact';
import { act } from 'preact/test-utils';
import type { Leitura } from '../../../../web/src/leitura/tipos';
import { ErroDoComando } from '../../../../web/src/ponte';
import { assentar, definicao, idioma, montar } from './ajuda';

function texto(el: Node | null | undefined): string {
  const partes: string[] = [];
  const andar = (n: Node) => {
    if (n.nodeType === 3) partes.push(n.textContent ?? '');
    else if (n.nodeName.toLowerCase() !== 'title') n.childNodes.forEach(andar);
  };
  if (el) andar(el);
  return partes
    .join(' ')
    .replace(/[\s\u00a0]+/g, ' ')
    .trim();
}

const AGORA = new Date(2026, 11, 14, 15, 30).getTime();
const servida = (v: unknown) => ({ corpo: JSON.stringify(v), obtidoEm: AGORA / 1000, antigo: false, erro: null });
const grafo = {
  data: {
    viewer: {
      contributionsCollection: {
        contributionCalendar: {
          totalContributions: 1,
          weeks: [{ contributionDays: [{ date: '2026-12-14', contributionCount: 1 }] }],
        },
      },
    },
  },
};
const busca = (n: number) => ({
  total_count: n,
  items: Array.from({ length: n }, (_, i) => ({
    title: `PR ${i}`,
    html_url: `https://github.com/acme/site/pull/${i}`,
    repository_url: 'https://api.github.com/repos/acme/site',
  })),
});
const aviso = { subject: { title: 'Falha no CI', type: 'CheckSuite' }, repository: { full_name: 'acme/site' } };

function backEnd(regras: Record<string, unknown>, chaves: string[]) {
  return {
    segredo_existe: (a: Record<string, unknown>) => chaves.includes(String(a.widget)),
    widget_http: (a: Record<string, unknown>) => {
      const url = String(a.url);
      const k = Object.keys(regras).find((p) => url.includes(p));
      if (k === undefined) return Promise.reject(`sem resposta para ${url}`);
      const r = regras[k];
      return r instanceof ErroDoComando ? Promise.reject(r) : servida(r);
    },
    abrir_pagina: () => null,
    fechar_painel: () => null,
  };
}

const leituraVazia: Leitura = {
  dados: null,
  erro: null,
  atualizadoEm: null,
  antigo: false,
  carregando: false,
  tentarDeNovo: () => {},
};

async function vista(
  id: string,
  parte: 'Compacto' | 'Painel',
  comandos: object,
  leitura = leituraVazia,
  opcoes: Record<string, unknown> = {},
) {
  const config = { opcoesWidgets: { [id]: opcoes } };
  const m = await montar(
    h(definicao(id)[parte]!, { leitura, opcoes, config: config as never }),
    config as never,
    comandos as never,
  );
  await assentar();
  return m;
}

const $ = (el: Element, s: string) => el.querySelector(s);
const github = (avisos: unknown[], revisoes = 0) =>
  backEnd({ '/notifications': avisos, '/search/issues': busca(revisoes), '/graphql': grafo }, ['github']);

beforeEach(() => {
  vi.useFakeTimers({ now: AGORA, toFake: ['Date', 'setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
  idioma('pt-BR');
});
afterEach(() => vi.useRealTimers());

describe('GitHub widgets', () => {
  it.each([
    [[aviso], 'GitHub 1 aviso', true],
    [[], 'GitHub 0 avisos', false],
  ])('notifications tile', async (avisos, esperado, marcado) => {
    const m = await vista('github-avisos', 'Compacto', github(avisos));
    expect(texto(m.el)).toBe(esperado);
    expect($(m.el, '.ladrilho')!.classList.contains('com-avisos')).toBe(marcado);
    expect(new Set(m.ponte.chamadasDe('widget_http').map((c) => c.widget))).toEqual(new Set(['github']));
    m.desmontar();
  });

  it('a token without the notification scope shows the key prompt; no key shows the connect tile', async () => {
    const recusado = backEnd(
      {
        '/notifications': new ErroDoComando('o servidor respondeu 401', 'credencial'),
        '/search/issues': busca(0),
        '/graphql': grafo,
      },
      ['github'],
    );
    const m = await vista('github-avisos', 'Compacto', recusado);
    expect(texto(m.el)).toBe('GitHub: avisos Chave recusada');
    m.desmontar();
    const sem = await vista('github-revisoes', 'Compacto', github([]));
    expect(texto(sem.el)).toContain('PRs para revisar 0');
    sem.desmontar();
    const desligado = await vista('github-contribuicoes', 'Compacto', backEnd({}, []));
    expect(texto(desligado.el)).toBe('GitHub: contribuições Conectar');
    desligado.desmontar();
  });

  it('a review item opens its page and closes the panel', async () => {
    const m = await vista('github-revisoes', 'Painel', github([], 2));
    const botoes = [...m.el.querySelectorAll('.dev-item')];
    expect(botoes.map((b) => texto(b))).toEqual(['PR 0 acme/site', 'PR 1 acme/site']);
    await act(async () => (botoes[1] as HTMLButtonElement).click());
    await assentar();
    expect(
      m.ponte.chamadas
        .filter((c) => c.comando === 'abrir_pagina' || c.comando === 'fechar_painel')
        .map((c) => c.comando),
    ).toEqual(['abrir_pagina', 'fechar_painel']);
    expect(m.ponte.chamadasDe('abrir_pagina')).toEqual([{ url: 'https://github.com/acme/site/pull/1' }]);
    m.desmontar();
  });

  it('after Disconnect the panel asks for a key and says nothing was refused', async () => {
    idioma('en');
    let chaves = ['github'];
    // A key the service refuses, then removed.
    const comandos = {
      ...backEnd(
        {
          '/notifications': new ErroDoComando('o servidor respondeu 401', 'credencial'),
          '/search/issues': busca(0),
          '/graphql': grafo,
        },
        [],
      ),
      segredo_existe: (a: Record<string, unknown>) => chaves.includes(String(a.widget)),
      segredo_apagar: () => {
        chaves = [];
        return null;
      },
    };
    const m = await vista('github-avisos', 'Painel', comandos);
    expect(texto(m.el)).toContain('refused');
    const desconectar = m.el.querySelector<HTMLButtonElement>('.oauth-desconectar');
    expect(texto(desconectar)).toBe('Disconnect');
    await act(async () => desconectar!.click());
    await assentar();
    expect(m.ponte.chamadasDe('segredo_apagar')).toEqual([{ widget: 'github', nome: 'chave' }]);
    expect(m.el.querySelector('input[type="password"]')).not.toBeNull();
    expect(texto(m.el)).not.toContain('refused');
    expect(m.el.querySelector('[role="alert"]')).toBeNull();
    m.desmontar();
  });

  it('the contributions tile: the week’s sum, the grid and the year as tooltip', async () => {
    const m = await vista('github-contribuicoes', 'Compacto', github([]));
    const l = $(m.el, '.ladrilho')!;
    expect(texto($(l, '.ladrilho-rotulo'))).toBe('1 na semana');
    expect(l.getAttribute('title')).toBe('1 contribuição no último ano');
    expect(l.querySelectorAll('.dev-grade i.com')).toHaveLength(1);
    m.desmontar();
  });
});

describe('other developer widgets', () => {
  it('Linear: the first issue and the count; an empty list is all done', async () => {
    const tarefas = {
      data: {
        viewer: {
          assignedIssues: {
            nodes: [
              {
                identifier: 'ENG-12',
                title: 'Menu',
                url: 'https://linear.app/a/issue/ENG-12',
                state: { name: 'Todo' },
              },
            ],
          },
        },
      },
    };
    const m = await vista('linear-tarefas', 'Compacto', backEnd({ 'api.linear.app': tarefas }, ['linear']));
    expect(texto(m.el)).toBe('1 aberta ENG-12 Menu');
    m.desmontar();
    const vazio = await vista(
      'linear-tarefas',
      'Compacto',
      backEnd({ 'api.linear.app': { data: { viewer: { assignedIssues: { nodes: [] } } } } }, ['linear']),
    );
    expect(texto(vazio.el)).toBe('0 abertas Tudo feito');
    vazio.desmontar();
  });

  it('Resend: problems before deliveries on the label', async () => {
    const hoje = new Date(AGORA - 3_600_000).toISOString();
    const emails = {
      data: [
        { subject: 'a', to: ['x@y.z'], last_event: 'bounced', created_at: hoje },
        { subject: 'b', to: ['x@y.z'], last_event: 'delivered', created_at: hoje },
      ],
    };
    const m = await vista('resend-envios', 'Compacto', backEnd({ 'api.resend.com': emails }, ['resend']));
    expect(texto(m.el)).toBe('1 com problema 2 hoje');
    m.desmontar();
    const p = await vista('resend-envios', 'Painel', backEnd({ 'api.resend.com': emails }, ['resend']));
    expect([...p.el.querySelectorAll('.dev-evento.alerta')].map((e) => e.textContent)).toEqual(['bounced']);
    p.desmontar();
  });

  it('Supabase: a project coming up is named on the tile and spelled out in the panel', async () => {
    const projetos = [
      { name: 'site', status: 'ACTIVE_HEALTHY', region: 'sa-east-1' },
      { name: 'api', status: 'COMING_UP', region: 'us-east-1' },
    ];
    const m = await vista('supabase-projetos', 'Compacto', backEnd({ 'api.supabase.com': projetos }, ['supabase']));
    expect(texto(m.el)).toBe('2 projetos api: coming_up');
    expect($(m.el, '.ladrilho')!.classList.contains('alerta')).toBe(true);
    m.desmontar();
    const p = await vista('supabase-projetos', 'Painel', backEnd({ 'api.supabase.com': projetos }, ['supabase']));
    expect(
      [...p.el.querySelectorAll('.dev-evento')].map((e) => `${e.textContent}:${e.classList.contains('alerta')}`),
    ).toEqual(['active healthy:false', 'coming up:true']);
    p.desmontar();
  });

  it('DeepSeek: the balance in its currency, marked when the account is unavailable', async () => {
    idioma('en', 'en-US');
    const m = await vista(
      'deepseek-saldo',
      'Compacto',
      backEnd(
        { 'api.deepseek.com': { is_available: false, balance_infos: [{ currency: 'USD', total_balance: '12.50' }] } },
        ['deepseek'],
      ),
    );
    expect(texto(m.el)).toBe('DeepSeek $12.50');
    expect($(m.el, '.ladrilho')!.classList.contains('alerta')).toBe(true);
    m.desmontar();
  });
});

describe('LeetCode', () => {
  const lida = (extra: Partial<Leitura>): Leitura => ({ ...leituraVazia, ...extra });

  it.each([
    ['no name: the profile prompt', {}, leituraVazia, 'LeetCode Definir perfil'],
    ['a name, nothing read yet', { usuario: 'ana' }, leituraVazia, 'LeetCode —'],
    [
      'a name and its counts',
      { usuario: 'ana' },
      lida({ dados: { usuario: 'ana', total: 74, facil: 48, medio: 26, dificil: 0 } }),
      'ana 74 resolvidos',
    ],
  ])('%s', async (_, opcoes, leitura, esperado) => {
    const m = await vista('leetcode', 'Compacto', {}, leitura, opcoes);
    expect(texto(m.el)).toBe(esperado);
    m.desmontar();
  });

  it('a failed read with a name set shows the error tile', async () => {
    const m = await vista('leetcode', 'Compacto', {}, lida({ erro: 'perfil não encontrado' }), { usuario: 'ana' });
    expect($(m.el, '.conta-em-aviso')).not.toBeNull();
    m.desmontar();
  });
});
