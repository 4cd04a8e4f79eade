// The page's side of connecting services: the secret commands, the key form, the sign-in hook,
// the failure block and the help box, over the fake bridge.
import { h } from 'preact';
import { act } from 'preact/test-utils';
import {
  AjudaConta,
  FalhaConexao,
  FormularioChave,
  desconectarOauth,
  lojaValida,
  siteValido,
  chaveColada,
  useChaveDoServico,
  useContaOauth,
  baseServicoComChave,
  ConectorPerfil,
  FormularioOauth,
  SecaoContaOauth,
  widgetComChave,
  type ContaOauth,
  type ServicoComChave,
} from '../../../../web/src/contas';
import type { Configuracao } from '../../../../web/src/config/tipos';
import type { ContextoBusca } from '../../../../web/src/registro/tipos';
import { ErroDoComando } from '../../../../web/src/ponte';
import { adiada } from '../ajuda';
import { assentar, digitar, idioma, montar, texto } from '../widgets/ajuda';

const config = {} as Configuracao;

describe('connect rules', () => {
  it.each([
    ['sk_live_1\n', 'sk_live_1'],
    ['  abc  ', 'abc'],
    ['ab c', null],
    ['abç', null],
    ['a\tb', null],
  ])('key %j -> %j', (entrada, esperado) => {
    expect(chaveColada(entrada)).toBe(esperado);
  });

  it.each([
    ['MinhaLoja', 'minhaloja'],
    ['minha-loja.myshopify.com', 'minha-loja.myshopify.com'],
    ['minha loja', null],
    ['', null],
    ['a'.repeat(61), null],
    ['loja.outro.com', null],
  ])('shop %j -> %j', (entrada, esperado) => {
    expect(lojaValida(entrada)).toBe(esperado);
  });

  it.each([
    ['sc-domain:exemplo.com', true],
    ['https://www.exemplo.com/', true],
    ['http://exemplo.com', true],
    ['exemplo.com', false],
    ['sc-domain:', false],
    ['sc-domain:a/b', false],
  ])('Search Console property %j is %s', (site, valido) => {
    expect(siteValido(site)).toBe(valido);
  });
});

describe('disconnecting an account', () => {
  it('tries both deletions and reports a failure of either', async () => {
    const apagados: string[] = [];
    const m = await montar(h('div', null), config, {
      segredo_apagar: (a) => {
        if (a.nome === 'oauth') throw 'o cofre recusou';
        apagados.push(`${String(a.widget)}/${String(a.nome)}`);
        return null;
      },
    });
    await expect(desconectarOauth('outlook')).rejects.toThrow('Não foi possível desconectar. Tente novamente.');
    expect(apagados).toEqual(['outlook/cliente']);
    expect(m.ponte.chamadasDe('segredo_apagar')).toHaveLength(2);
    m.desmontar();
  });
});

describe('key state of a service', () => {
  let estado: boolean | null = null;
  function Sonda({ id }: { id: string }) {
    estado = useChaveDoServico(id);
    return null;
  }

  it('asks again on its own event only and drops an answer older than the latest question', async () => {
    const respostas: ReturnType<typeof adiada<boolean>>[] = [];
    const m = await montar(h(Sonda, { id: 'stripe' }), config, {
      segredo_existe: () => {
        const a = adiada<boolean>();
        respostas.push(a);
        return a.promessa;
      },
    });
    expect(estado).toBeNull();
    respostas[0].resolver(false);
    await assentar();
    expect(estado).toBe(false);

    await act(async () => m.ponte.dispararEvento('chave-do-servico', 'github'));
    await assentar();
    expect(respostas).toHaveLength(1);

    await act(async () => m.ponte.dispararEvento('chave-do-servico', 'stripe'));
    await act(async () => m.ponte.dispararEvento('chave-do-servico', 'stripe'));
    await assentar();
    expect(respostas).toHaveLength(3);
    respostas[2].resolver(true);
    await assentar();
    respostas[1].resolver(false); // late answer to an older question
    await assentar();
    expect(estado).toBe(true);
    m.desmontar();
  });
});

describe('key form', () => {
  function servico(buscar: ServicoComChave['buscar'], extra: Partial<ServicoComChave> = {}): ServicoComChave {
    return {
      id: 'stripe',
      nome: 'Stripe',
      icone: 'cadeado',
      ajuda: 'Crie uma chave restrita.',
      pagina: 'https://dashboard.stripe.com/apikeys',
      opcoesPadrao: {},
      intervaloSeg: 600,
      buscar,
      ...extra,
    };
  }
  const identidade = { id: 'stripe', nome: 'Stripe', detalhe: 'Saldo', icone: 'cadeado' as const };

  // `recusa`: the keyring's reason for refusing every secret.
  async function montarFormulario(
    s: ServicoComChave,
    guardados: Map<string, string>,
    ligado = false,
    recusa: unknown = null,
  ) {
    const concluir = vi.fn();
    const avisarFalha = vi.fn();
    const m = await montar(
      h(FormularioChave, { servico: s, identidade, ligado, desligar: async () => {}, concluir, avisarFalha }),
      config,
      {
        segredo_definir: (a) => {
          if (recusa !== null) return Promise.reject(recusa);
          guardados.set(`${String(a.widget)}/${String(a.nome)}`, String(a.valor));
          return null;
        },
        widget_http: () => Promise.reject('não usado'),
      },
    );
    const enviar = async () => {
      await act(async () => {
        m.el.querySelector('form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
      });
      await assentar();
    };
    const campo = (nome: string) => m.el.querySelector<HTMLInputElement>(`input[name="${nome}"]`)!;
    const erro = () => texto(m.el.querySelector('[role="alert"]'));
    return { m, concluir, avisarFalha, enviar, campo, erro };
  }

  it('stores a pasted key trimmed, validates it without cache and saves the options', async () => {
    const guardados = new Map<string, string>();
    let ctxVisto: ContextoBusca | null = null;
    const f = await montarFormulario(
      servico(async (ctx, temChave) => {
        ctxVisto = ctx;
        expect(temChave).toBe(true);
        return 1;
      }),
      guardados,
    );
    await digitar(f.campo('chave'), 'sk_test_1\n');
    await f.enviar();
    expect(guardados.get('stripe/chave')).toBe('sk_test_1');
    expect(f.concluir).toHaveBeenCalledTimes(1);
    expect(ctxVisto!.opcoes.conectadoEm).toMatch(/^\d+$/);
    const salvo = f.m.opcoesSalvas('stripe').at(-1)!;
    expect(typeof salvo.conectadoEm).toBe('string');
    f.m.desmontar();
  });

  it('refuses a key with an inner space without storing anything', async () => {
    const guardados = new Map<string, string>();
    const buscar = vi.fn(async () => 1);
    const f = await montarFormulario(servico(buscar), guardados);
    await digitar(f.campo('chave'), 'sk test');
    await f.enviar();
    expect(f.erro()).toBe('Cole apenas a chave, sem espaços ou quebras de linha.');
    expect(guardados.size).toBe(0);
    expect(buscar).not.toHaveBeenCalled();
    expect(f.concluir).not.toHaveBeenCalled();
    f.m.desmontar();
  });

  it('keeps a refused key stored and says why', async () => {
    const guardados = new Map<string, string>();
    const f = await montarFormulario(
      servico(async () => {
        throw new ErroDoComando('recusado (401)', 'credencial');
      }),
      guardados,
    );
    await digitar(f.campo('chave'), 'sk_ruim');
    await f.enviar();
    expect(guardados.get('stripe/chave')).toBe('sk_ruim');
    expect(f.erro()).toBe('Stripe recusou a chave. Confira se ela foi copiada inteira e ainda vale.');
    expect(f.avisarFalha).toHaveBeenCalledTimes(1);
    expect(f.concluir).not.toHaveBeenCalled();
    expect(f.m.opcoesSalvas('stripe')).toEqual([]);
    f.m.desmontar();
  });

  // A keyring refusal is told by its kind in the user's language, whatever the keyring's own
  // words (here English, under a Portuguese page); any other refusal shows its reason.
  it.each([
    [
      'pt-BR',
      new ErroDoComando('Cannot create an item in a locked collection', 'chaveiro'),
      'O chaveiro do sistema está trancado ou ausente. Desbloqueie-o (ou instale um) e tente de novo.',
    ],
    [
      'en',
      new ErroDoComando('O chaveiro do sistema não está disponível', 'chaveiro'),
      'The system keyring is locked or missing. Unlock it (or install one) and try again.',
    ],
    ['pt-BR', new ErroDoComando('disco cheio'), 'Não foi possível guardar: disco cheio'],
  ] as const)('says why a key could not be stored, in %s, and validates nothing', async (lingua, recusa, visto) => {
    idioma(lingua);
    const buscar = vi.fn(async () => 1);
    const f = await montarFormulario(servico(buscar), new Map(), false, recusa);
    await digitar(f.campo('chave'), 'sk_test_1');
    await f.enviar();
    expect(f.erro()).toBe(visto);
    expect(buscar).not.toHaveBeenCalled();
    expect(f.concluir).not.toHaveBeenCalled();
    f.m.desmontar();
    idioma('pt-BR');
  });

  it('lower-cases a shop name and refuses one with a space', async () => {
    const guardados = new Map<string, string>();
    const s = servico(async () => 1, { id: 'shopify', nome: 'Shopify', campos: [{ chave: 'loja', rotulo: 'Loja' }] });
    const f = await montarFormulario(s, guardados);
    await digitar(f.campo('chave'), 'shpat_1');
    await digitar(f.campo('loja'), 'minha loja');
    await f.enviar();
    expect(f.erro()).toBe('Use só o nome da loja: letras minúsculas, números e hífen.');
    expect(guardados.size).toBe(0);
    await digitar(f.campo('loja'), 'MinhaLoja');
    await f.enviar();
    expect(f.m.opcoesSalvas('shopify').at(-1)!.loja).toBe('minhaloja');
    expect(f.concluir).toHaveBeenCalledTimes(1);
    f.m.desmontar();
  });
});

describe('sign-in hook', () => {
  let c: ContaOauth;
  function Sonda({ widget }: { widget: string }) {
    c = useContaOauth(widget, widget === 'x' ? 'X' : 'Gmail', { cadastroProprio: widget === 'x' });
    return null;
  }

  it.each([
    [
      'x',
      new ErroDoComando(
        'O acesso foi negado. Para conectar, inicie o login de novo pelo Velunor e autorize o acesso no navegador.',
        'provedor',
      ),
      'O acesso foi negado. Para conectar, inicie o login de novo pelo Velunor e autorize o acesso no navegador.',
    ],
    [
      'x',
      new ErroDoComando('o login não foi concluído a tempo', 'prazo'),
      'O login não foi concluído a tempo. Tente de novo.',
    ],
    [
      'gmail',
      new ErroDoComando('a conexão de contas ainda não está disponível nesta versão', 'indisponivel'),
      'A conexão de contas ainda não está disponível nesta versão.',
    ],
  ])('%s: a failed sign-in (%s) shows its text', async (widget, rejeicao, mostrado) => {
    const guardados = new Map<string, string>();
    const m = await montar(h(Sonda, { widget }), config, {
      segredo_existe: () => false,
      segredo_definir: (a) => {
        guardados.set(String(a.nome), String(a.valor));
        return null;
      },
      oauth_conectar: () => Promise.reject(rejeicao),
    });
    expect(c.conectada).toBe(false);
    let ok = true;
    await act(async () => {
      ok = await c.conectar('', widget === 'x' ? 'meu-id' : null);
    });
    await assentar();
    expect(ok).toBe(false);
    expect(c.erro).toBe(mostrado);
    expect(c.esperando).toBe(false);
    expect(m.ponte.chamadasDe('oauth_conectar')).toEqual([{ widget, idioma: 'pt-BR' }]);
    expect(guardados.get('cliente')).toBe(widget === 'x' ? 'meu-id' : undefined);
    m.desmontar();
  });

  it('connects, and a "conta-conectada" for this widget asks the store again', async () => {
    let existe = false;
    const m = await montar(h(Sonda, { widget: 'gmail' }), config, {
      segredo_existe: () => existe,
      oauth_conectar: () => {
        existe = true;
        return '42';
      },
    });
    await act(async () => {
      await c.conectar('', null);
    });
    expect(c.conectada).toBe(true);
    existe = false; // disconnected from another window
    await act(async () => m.ponte.dispararEvento('conta-conectada', 'outlook'));
    await assentar();
    expect(c.conectada).toBe(true);
    await act(async () => m.ponte.dispararEvento('conta-conectada', 'gmail'));
    await assentar();
    expect(c.conectada).toBe(false);
    m.desmontar();
  });
});

describe('failure block and help box', () => {
  it.each([
    [new ErroDoComando('sem conexão', 'rede'), true, 'Tentar de novo', 'tentar'],
    [new ErroDoComando('sem conexão', 'rede'), false, 'Corrigir conexão', 'corrigir'],
    [new ErroDoComando('a conexão com a conta expirou', 'credencial'), true, 'Entrar de novo', 'corrigir'],
  ])('%s (retry offered: %s) -> %s', async (erro, comTentar, rotulo, chamado) => {
    const tentar = vi.fn();
    const corrigir = vi.fn();
    const m = await montar(
      h(FalhaConexao, { id: 'gmail', nome: 'Gmail', erro, tentar: comTentar ? tentar : undefined, corrigir }),
      config,
    );
    const botao = m.el.querySelector<HTMLButtonElement>('.conexao-falha button')!;
    expect(texto(botao)).toBe(rotulo);
    await act(async () => botao.click());
    expect((chamado === 'tentar' ? tentar : corrigir).mock.calls).toHaveLength(1);
    m.desmontar();
  });

  it('shows the row of the help table and opens its page', async () => {
    const m = await montar(
      h('div', null, h(AjudaConta, { id: 'outlook', nome: 'Outlook' }), h(AjudaConta, { id: 'clima', nome: 'Clima' })),
      config,
      { abrir_pagina: () => null },
    );
    const caixas = m.el.querySelectorAll('details.conexao-ajuda');
    expect(caixas).toHaveLength(1);
    expect(texto(caixas[0])).toContain('Acesso necessário: Mail.ReadBasic');
    await act(async () => caixas[0].querySelector('button')!.click());
    expect(m.ponte.chamadasDe('abrir_pagina')).toEqual([{ url: 'https://entra.microsoft.com/' }]);
    m.desmontar();
  });
});

describe('key service as a bar widget', () => {
  const servico: ServicoComChave<{ saldo: number }> = {
    id: 'deepseek',
    nome: 'DeepSeek',
    icone: 'cadeado',
    ajuda: 'Crie uma chave.',
    pagina: 'https://platform.deepseek.com/api_keys',
    opcoesPadrao: {},
    intervaloSeg: 600,
    buscar: async () => ({ saldo: 12 }),
  };
  const base = baseServicoComChave(servico);
  const w = widgetComChave(servico, base, {
    id: 'deepseek-saldo',
    nome: 'DeepSeek',
    detalhe: 'Saldo',
    ladrilho: (d) => h('span', { class: 'saldo' }, `US$ ${d.saldo}`),
    painel: (d) => h('p', { class: 'saldo-painel' }, `US$ ${d.saldo}`),
  });

  it('shows the connect tile without a key and the data once a key is saved in the panel', async () => {
    let existe = false;
    const m = await montar(
      h(
        'div',
        null,
        h('div', { class: 'ladrilho-teste' }, h(w.Compacto!, { config, opcoes: {}, leitura: null as never })),
        h(w.Painel!, { config, opcoes: {}, leitura: null as never }),
      ),
      config,
      {
        segredo_existe: () => existe,
        segredo_definir: () => {
          existe = true;
          return null;
        },
      },
    );
    expect(m.el.querySelector('.conectar-ladrilho')).not.toBeNull();
    expect(m.el.querySelector('.servico-painel[data-servico="deepseek"] form.conectar')).not.toBeNull();
    await digitar(m.el.querySelector<HTMLInputElement>('input[name="chave"]')!, 'sk-1');
    await act(async () => {
      m.el.querySelector('form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
    });
    await assentar();
    await assentar();
    expect(m.ponte.emitidos.map((e) => [e.evento, e.payload])).toEqual([
      ['chave-do-servico', 'deepseek'],
      ['conta-conectada', 'deepseek'],
    ]);
    expect(texto(m.el.querySelector('.saldo'))).toBe('US$ 12');
    expect(texto(m.el.querySelector('.saldo-painel'))).toBe('US$ 12');
    expect(m.el.querySelector('.oauth-rodape')).not.toBeNull();
    m.desmontar();
  });

  it('reads "conta não conectada" without a key, so the page files it as a credential error', async () => {
    await montar(h('div', null), config, { segredo_existe: () => false });
    const ctx = {} as ContextoBusca;
    await expect(base.buscar(ctx)).rejects.toThrow('conta não conectada');
  });
});

describe('sign-in form', () => {
  const identidade = { id: 'search-console', nome: 'Search Console', detalhe: 'Cliques', icone: 'cadeado' as const };
  function Formulario({ concluir }: { concluir: () => void }) {
    const c = useContaOauth('search-console', 'Search Console');
    return h(FormularioOauth, { identidade, campoSite: true, c, concluir });
  }

  it('refuses a bare domain and signs in with a property, saving it first', async () => {
    const concluir = vi.fn();
    const m = await montar(h(Formulario, { concluir }), config, {
      segredo_existe: () => false,
      oauth_conectar: () => null,
    });
    const site = m.el.querySelector<HTMLInputElement>('input[name="site"]')!;
    const enviar = async () => {
      await act(async () => {
        m.el.querySelector('form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
      });
      await assentar();
    };
    await digitar(site, 'exemplo.com');
    await enviar();
    expect(texto(m.el.querySelector('[role="alert"]'))).toBe(
      'Use sc-domain: seguido do domínio, ou o endereço completo com https://.',
    );
    expect(m.ponte.chamadasDe('oauth_conectar')).toEqual([]);
    await digitar(site, ' sc-domain:exemplo.com ');
    await enviar();
    expect(m.opcoesSalvas('search-console').at(-1)).toMatchObject({ site: 'sc-domain:exemplo.com' });
    expect(m.ponte.chamadasDe('oauth_conectar')).toEqual([{ widget: 'search-console', idioma: 'pt-BR' }]);
    expect(concluir).toHaveBeenCalledTimes(1);
    m.desmontar();
  });

  it('stores the own client identifier before the sign-in and refuses one with a space', async () => {
    const definidos: unknown[] = [];
    function FormX() {
      const c = useContaOauth('x', 'X', { cadastroProprio: true });
      return h(FormularioOauth, {
        identidade: { ...identidade, id: 'x', nome: 'X' },
        cadastroProprio: true,
        c,
        concluir: () => {},
      });
    }
    const m = await montar(h(FormX, null), config, {
      segredo_existe: () => false,
      segredo_definir: (a) => {
        definidos.push(a);
        return null;
      },
      oauth_conectar: () => null,
    });
    const caixa = m.el.querySelector<HTMLDetailsElement>('details.conexao-cadastro-proprio')!;
    await act(async () => {
      caixa.open = true;
      caixa.dispatchEvent(new Event('toggle'));
    });
    const campo = m.el.querySelector<HTMLInputElement>('input[name="cliente"]')!;
    const enviar = async () => {
      await act(async () => {
        m.el.querySelector('form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
      });
      await assentar();
    };
    await digitar(campo, 'meu id');
    await enviar();
    expect(texto(m.el.querySelector('[role="alert"]'))).toBe(
      'Cole apenas o Client ID, sem espaços ou quebras de linha.',
    );
    expect(definidos).toEqual([]);
    await digitar(campo, 'meu-id\n');
    await enviar();
    expect(definidos).toEqual([{ widget: 'x', nome: 'cliente', valor: 'meu-id' }]);
    expect(m.ponte.chamadasDe('oauth_conectar')).toEqual([{ widget: 'x', idioma: 'pt-BR' }]);
    m.desmontar();
  });
});

describe('account section and profile connector', () => {
  it('connects from the options and keeps the seller id, then disconnects and clears it', async () => {
    let existe = false;
    const m = await montar(h(SecaoContaOauth, { id: 'mercado-livre', servico: 'Mercado Livre', opcoes: {} }), config, {
      segredo_existe: () => existe,
      segredo_apagar: () => {
        existe = false;
        return null;
      },
      oauth_conectar: () => {
        existe = true;
        return '777';
      },
    });
    const botao = () => m.el.querySelector<HTMLButtonElement>('button')!;
    expect(texto(botao())).toBe('Conectar');
    await act(async () => botao().click());
    await assentar();
    expect(m.ponte.chamadasDe('oauth_conectar')).toEqual([{ widget: 'mercado-livre' }]);
    expect(m.opcoesSalvas('mercado-livre').at(-1)).toEqual({ versao: 1, usuario: '777' });
    expect(texto(botao())).toBe('Desconectar');
    await act(async () => botao().click());
    await assentar();
    expect(m.ponte.chamadasDe('segredo_apagar')).toEqual([
      { widget: 'mercado-livre', nome: 'oauth' },
      { widget: 'mercado-livre', nome: 'cliente' },
    ]);
    expect(m.opcoesSalvas('mercado-livre').at(-1)).toEqual({ versao: 1, usuario: '' });
    m.desmontar();
  });

  it('saves a valid profile name trimmed and refuses one that does not pass the check', async () => {
    const identidade = { id: 'leetcode', nome: 'LeetCode', detalhe: 'Problemas', icone: 'cadeado' as const };
    const m = await montar(
      h(ConectorPerfil, {
        identidade,
        usuario: '',
        validar: (u: string) => /^[A-Za-z0-9_-]{1,30}$/.test(u),
        rotulo: 'Perfil',
        dica: 'nome',
      }),
      config,
    );
    const campo = m.el.querySelector<HTMLInputElement>('input[name="usuario"]')!;
    const enviar = async () => {
      await act(async () => {
        m.el.querySelector('form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
      });
      await assentar();
    };
    await digitar(campo, 'nome com espaço');
    await enviar();
    expect(texto(m.el.querySelector('[role="alert"]'))).toBe('O nome do perfil não tem o formato esperado.');
    expect(m.opcoesSalvas('leetcode')).toEqual([]);
    await digitar(campo, '  ana_1 ');
    await enviar();
    expect(m.opcoesSalvas('leetcode').at(-1)).toMatchObject({ usuario: 'ana_1' });
    expect(typeof m.opcoesSalvas('leetcode').at(-1)!.atualizadoEm).toBe('number');
    m.desmontar();
  });
});
