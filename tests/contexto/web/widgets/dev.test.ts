// The developer reads: each service's recorded answer as the widget's data, GitHub's choice of the
// failure to show, the contribution grid, and the profile rules of LeetCode.
import type { ContextoBusca } from '../../../../web/src/leitura/tipos';
import { ErroDoComando, tipoDoComando } from '../../../../web/src/ponte';
import {
  deepseek,
  estadoLegivel,
  gradeDeContribuicoes,
  lerGithub,
  lerLeetcode,
  linear,
  repoDaUrl,
  resend,
  somaDaSemana,
  usuarioLeetcodeValido,
} from '../../../../web/src/widgets/dev/logica';

const grafo = {
  data: {
    viewer: {
      contributionsCollection: {
        contributionCalendar: {
          totalContributions: 9,
          weeks: [
            { contributionDays: [{ date: '2026-12-06', contributionCount: 2 }] },
            { contributionDays: [{ date: '2026-12-13', contributionCount: 7 }] },
          ],
        },
      },
    },
  },
};
const notificacoes = [
  { subject: { title: 'Falha no CI', type: 'CheckSuite' }, repository: { full_name: 'acme/site' } },
];
const busca = {
  total_count: 1,
  items: [
    {
      title: 'Novo menu',
      html_url: 'https://github.com/acme/site/pull/7',
      repository_url: 'https://api.github.com/repos/acme/site',
    },
  ],
};

/** Answers by address; a text answer stands for a refusal with that text. */
function contexto(respostas: Record<string, unknown>, opcoes: Record<string, unknown> = {}) {
  const pedidos: string[] = [];
  const responder = async (url: string) => {
    pedidos.push(url);
    const chave = Object.keys(respostas).find((k) => url.includes(k));
    const r = chave === undefined ? undefined : respostas[chave];
    if (r instanceof Error) throw r;
    if (typeof r === 'string') throw new Error(r);
    return r;
  };
  const ctx = { config: {}, opcoes, json: responder, post: responder, log: vi.fn() } as unknown as ContextoBusca;
  return { ctx, pedidos };
}

describe('GitHub', () => {
  it('maps the three answers', async () => {
    const { ctx, pedidos } = contexto({ '/notifications': notificacoes, '/search/issues': busca, '/graphql': grafo });
    expect(await lerGithub(ctx)).toEqual({
      avisos: [{ titulo: 'Falha no CI', repo: 'acme/site', tipo: 'CheckSuite' }],
      revisoes: {
        total: 1,
        itens: [{ titulo: 'Novo menu', url: 'https://github.com/acme/site/pull/7', repo: 'acme/site' }],
      },
      dias: [
        ['2026-12-06', 2],
        ['2026-12-13', 7],
      ],
      totalAno: 9,
    });
    expect(pedidos).toHaveLength(3);
  });

  const semEscopo = new ErroDoComando('o servidor respondeu 401', 'credencial');
  it.each([
    [
      'a token without the notification scope',
      { '/notifications': semEscopo, '/search/issues': busca, '/graphql': grafo },
      semEscopo,
    ],
    [
      'a refused key wins over an earlier failure, whatever its words',
      {
        '/notifications': new ErroDoComando('sem conexão', 'rede'),
        '/search/issues': new ErroDoComando('chave recusada', 'credencial'),
        '/graphql': grafo,
      },
      'chave recusada',
    ],
    [
      'otherwise the first failure',
      {
        '/notifications': notificacoes,
        '/search/issues': new ErroDoComando('o servidor respondeu 503', 'servico'),
        '/graphql': new ErroDoComando('sem conexão', 'rede'),
      },
      'o servidor respondeu 503',
    ],
    [
      'no contribution calendar',
      { '/notifications': notificacoes, '/search/issues': busca, '/graphql': { data: { viewer: {} } } },
      'resposta inválida do servidor',
    ],
  ])('%s', async (_, respostas, erro) => {
    await expect(lerGithub(contexto(respostas).ctx)).rejects.toThrow(erro);
  });

  it('the grid keeps the last weeks, scales cells by the busiest day and sums the last 7 days', () => {
    const dias: [string, number][] = Array.from({ length: 20 }, (_, i) => [`d${i}`, i % 5]);
    const g = gradeDeContribuicoes(dias, 2);
    expect(g.colunas).toBe(2);
    expect(g.celulas).toHaveLength(14);
    expect(g.celulas[0]).toEqual({ data: 'd6', contagem: 1, opacidade: 0.35 + 0.65 / 4, dica: 'd6: 1' });
    expect(g.celulas.find((c) => c.contagem === 0)!.opacidade).toBeNull();
    expect(gradeDeContribuicoes([['a', 0]], 1).celulas[0].opacidade).toBeNull();
    expect(somaDaSemana(dias)).toBe(3 + 4 + 0 + 1 + 2 + 3 + 4);
    expect(repoDaUrl('https://api.github.com/repos/acme/site')).toBe('acme/site');
  });
});

describe('other services', () => {
  it.each([
    ['rate limited without data', { errors: [{ extensions: { code: 'RATELIMITED' } }] }, 'o servidor respondeu 429'],
    ['no viewer', { data: {} }, 'resposta inválida do servidor'],
  ])('Linear: %s', (_, r, erro) => {
    expect(() => linear(r)).toThrow(erro);
  });

  it('Linear: a rate limit inside a success is a limit failure', () => {
    let erro: unknown = null;
    try {
      linear({ errors: [{ extensions: { code: 'RATELIMITED' } }] });
    } catch (e) {
      erro = e;
    }
    expect(tipoDoComando(erro)).toBe('limite');
  });

  it('Linear: the issues', () => {
    const r = {
      data: {
        viewer: {
          assignedIssues: {
            nodes: [
              {
                identifier: 'ENG-12',
                title: 'Menu',
                url: 'https://linear.app/x/issue/ENG-12',
                state: { name: 'Todo' },
              },
            ],
          },
        },
      },
    };
    expect(linear(r).tarefas).toEqual([
      { id: 'ENG-12', titulo: 'Menu', url: 'https://linear.app/x/issue/ENG-12', estado: 'Todo' },
    ]);
  });

  it('Resend: today counts from local midnight; the list holds the first 8 of any day', () => {
    const agora = new Date(2026, 11, 14, 15).getTime();
    const em = (d: Date) => d.toISOString().replace('T', ' ').replace('Z', '+00');
    const emails = [
      { subject: 'a', to: ['x@y.z'], last_event: 'delivered', created_at: em(new Date(2026, 11, 14, 9)) },
      { subject: 'b', to: [], last_event: 'bounced', created_at: em(new Date(2026, 11, 14, 0, 0, 1)) },
      { subject: 'c', to: ['w@y.z'], last_event: 'opened', created_at: em(new Date(2026, 11, 13, 23, 59)) },
      ...Array.from({ length: 7 }, () => ({
        subject: 'velho',
        to: [],
        last_event: 'sent',
        created_at: em(new Date(2026, 11, 1)),
      })),
    ];
    const r = resend({ data: emails }, agora);
    expect([r.hoje, r.entregues, r.problemas]).toEqual([2, 1, 1]);
    expect(r.ultimos).toHaveLength(8);
    expect(r.ultimos.slice(0, 3)).toEqual([
      { assunto: 'a', para: 'x@y.z', evento: 'delivered' },
      { assunto: 'b', para: '', evento: 'bounced' },
      { assunto: 'c', para: 'w@y.z', evento: 'opened' },
    ]);
  });

  it('Supabase and DeepSeek', () => {
    expect(estadoLegivel('COMING_UP')).toBe('coming up');
    expect(deepseek({ is_available: false, balance_infos: [{ currency: 'USD', total_balance: '12.50' }] })).toEqual({
      disponivel: false,
      saldos: [{ moeda: 'USD', total: 12.5 }],
    });
  });
});

describe('LeetCode', () => {
  it.each([
    ['ana_b-1', true],
    ['  ana  ', true],
    ['ana b', false],
    ['', false],
    ['a'.repeat(41), false],
    [42, false],
  ])('user %j valid: %s', (u, ok) => {
    expect(usuarioLeetcodeValido(u)).toBe(ok);
  });

  it('reads the counts; a name with a blank fails without a request; an unknown one is not found', async () => {
    const semNome = contexto({}, { usuario: 'ana b' });
    await expect(lerLeetcode(semNome.ctx)).rejects.toThrow('perfil não informado');
    expect(semNome.pedidos).toEqual([]);

    const desconhecido = contexto({ graphql: { data: { matchedUser: null } } }, { usuario: 'ana' });
    await expect(lerLeetcode(desconhecido.ctx)).rejects.toThrow('perfil não encontrado');

    const nums = [
      { difficulty: 'All', count: 74 },
      { difficulty: 'Easy', count: 48 },
      { difficulty: 'Medium', count: 26 },
    ];
    const ok = contexto(
      { graphql: { data: { matchedUser: { username: 'ana', submitStatsGlobal: { acSubmissionNum: nums } } } } },
      { usuario: ' ana ' },
    );
    expect(await lerLeetcode(ok.ctx)).toEqual({ usuario: 'ana', total: 74, facil: 48, medio: 26, dificil: 0 });
  });
});
