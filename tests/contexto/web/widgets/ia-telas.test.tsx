// The machine is in São Paulo: the times below are its wall clock.
process.env.TZ = 'America/Sao_Paulo';

import { h, render } from 'preact';
import { useState } from 'preact/hooks';
import { act } from 'preact/test-utils';
import type { PropsOpcoes } from '../../../../web/src/registro/tipos';
import { assentar, definicao, idioma, montar, passar, texto, montarCom } from './ajuda';
import { resposta } from './ia-ajuda';
import { adiada } from '../ajuda';
import type { UsoIa } from '../../../../web/src/widgets/ia/logica';
import { doSistema } from '../../../../web/src/idioma/textos/sistema';

const T0 = Date.parse('2026-05-13T12:00:00Z'); // Wednesday, 09:00 in São Paulo
const S = T0 / 1000;
const config = { idioma: 'pt-BR' as const, widgets: ['ia-claude', 'ia-codex'] };

const leitura = (dados: UsoIa | null, erro: string | null = null) =>
  ({ dados, erro, atualizadoEm: null, antigo: false, carregando: false, tentarDeNovo: () => {} }) as never;

const completa = resposta({
  claudeInstalado: true,
  claude: {
    cincoHoras: { pct: 42.4, zeraEm: S + 125 * 60 },
    semana: { pct: 90.4, zeraEm: S + 2 * 86400 },
    lidoEm: T0 - 60_000,
  },
  claudePlano: 'Max 20×',
  claudeAssinatura: { status: 'past_due', desde: '2024-03-01T10:00:00Z', usoExtra: null },
  claudeExtra: { ligado: true, limite: 50, usado: 12.345, pct: 24.7 },
  claudeModelos: [{ nome: 'Opus', cincoHoras: null, semana: { pct: 7, zeraEm: null } }],
  claudeHistorico: [
    { em: S + 2 * 86400 - 604_800, pct: 10 },
    { em: S - 86400, pct: 40 },
    { em: S, pct: 50 },
  ],
});

/** Mounts with the given commands answering from the first render on. */
/** Each tile line as its pieces joined by one blank. */
function linhas(el: HTMLElement) {
  return [...el.querySelectorAll('.ia-linha')].map((l) => [...l.children].map(texto).filter(Boolean).join(' '));
}

/** Each panel row as title, subtitle and value joined by one blank. */
function linhasPainel(secao: Element) {
  return [...secao.querySelectorAll('.painel-linha')].map((l) =>
    ['.painel-linha-titulo', '.painel-linha-subtitulo', '.painel-linha-valor']
      .map((c) => texto(l.querySelector(c)))
      .filter(Boolean)
      .join(' '),
  );
}

describe('AI usage tiles', () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: T0 });
    idioma('pt-BR');
  });
  afterEach(() => vi.useRealTimers());

  it('shows both windows with bars, resets and levels', async () => {
    const w = definicao('ia-claude');
    const m = await montar(h(w.Compacto, { leitura: leitura(completa), opcoes: {}, config }), config);
    const tile = m.el.querySelector('.ladrilho')!;
    expect(tile.classList.contains('ia')).toBe(true);
    expect(tile.classList.contains('ia-claude')).toBe(true);
    expect(linhas(m.el)).toEqual(['Sessão 11:05 42%', 'Semana sex 90%']);
    const medidores = [...m.el.querySelectorAll('[role="meter"]')];
    expect(medidores.map((x) => [x.getAttribute('aria-label'), x.getAttribute('aria-valuenow')])).toEqual([
      ['Claude: Sessão', '42'],
      ['Claude: Semana', '90'],
    ]);
    expect(m.el.querySelectorAll('.ia-pct.alerta')).toHaveLength(1);
    expect(texto(m.el.querySelector('.visualmente-oculto'))).toBe('Claude');
    m.desmontar();
  });

  it('shows 0 % without a reset note once a window has reset, and the state without a window', async () => {
    const r = resposta({
      codex: { cincoHoras: { pct: 70, zeraEm: S - 1 }, semana: null, lidoEm: T0 },
      codexInstalado: true,
    });
    const m = await montar(h(definicao('ia-codex').Compacto, { leitura: leitura(r), opcoes: {}, config }), config);
    expect(linhas(m.el)).toEqual(['Sessão 0%', 'Semana Aguardando —']);
    m.desmontar();
    const sem = await montar(
      h(definicao('ia-claude').Compacto, { leitura: leitura(null, 'falhou'), opcoes: {}, config }),
      config,
    );
    expect(linhas(sem.el)).toEqual(['Sessão Indisponível —', 'Semana Indisponível —']);
    sem.desmontar();
  });

  it('reads through ia_uso with the idle flag', async () => {
    const m = await montar(h('div', {}), config);
    m.ponte.definir('ia_uso', () => resposta());
    window.dispatchEvent(new KeyboardEvent('keydown'));
    await definicao('ia-codex').buscar!({} as never);
    vi.setSystemTime(T0 + 60_000);
    await definicao('ia-claude').buscar!({} as never);
    expect(m.ponte.chamadasDe('ia_uso')).toEqual([
      { servico: 'codex', forcar: false, parada: false },
      { servico: 'claude', forcar: false, parada: true },
    ]);
    m.desmontar();
  });
});

describe('AI usage panels', () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: T0 });
    idioma('pt-BR');
  });
  afterEach(() => vi.useRealTimers());

  it('shows resets, models, the weekly chart with its projection and the subscription', async () => {
    const m = await montar(
      h(definicao('ia-claude').Painel!, { leitura: leitura(completa), opcoes: {}, config }),
      config,
    );
    expect(texto(m.el.querySelector('.painel-contexto'))).toBe('Max 20×');
    const secoes = [...m.el.querySelectorAll('.painel-secao')].map((s) => texto(s.querySelector('h2')));
    expect(secoes).toEqual(['Uso', 'Opus', 'Esta semana', 'Assinatura']);
    const uso = linhasPainel(m.el.querySelectorAll('.painel-secao')[0]);
    expect(uso).toEqual(['Sessão (5 h) zera em 2 h 5 min 42%', 'Semana zera sexta-feira, 09:00 90%']);
    expect(texto(m.el.querySelector('.ia-lido'))).toBe('lido às 08:59');
    const grafico = m.el.querySelector('.ia-grafico svg')!;
    expect(grafico.getAttribute('aria-label')).toBe('Uso da semana até agora, com a projeção até zerar');
    expect(grafico.querySelectorAll('circle')).toHaveLength(3);
    // 10 % at the week's start, 50 % five days later: 66 % two days on, at the reset.
    expect(texto(m.el.querySelector('.ia-projecao-texto'))).toBe('≈ 66% até zerar');
    const assinatura = linhasPainel(m.el.querySelectorAll('.painel-secao')[3]);
    expect(assinatura).toEqual([
      'Situação Pagamento pendente',
      'Desde 1 de março de 2024',
      'Uso extra Ligado',
      'Limite mensal 50',
      'Usado no mês 12,35',
      'Uso do limite 25%',
    ]);
    expect(texto(m.el.querySelector('.ia-guia'))).toBe(doSistema('ia.fonteClaude', 'pt'));

    // A forced refresh answers the panel and makes every view read again.
    m.ponte.definir('ia_uso', () =>
      resposta({ claude: { cincoHoras: null, semana: { pct: 1, zeraEm: null }, lidoEm: T0 } }),
    );
    await act(async () => m.el.querySelector<HTMLButtonElement>('.ia-rodape button')!.click());
    await assentar();
    expect(m.ponte.chamadasDe('ia_uso')).toEqual([{ servico: 'claude', forcar: true, parada: false }]);
    expect(m.ponte.emitidos).toEqual([{ evento: 'conta-conectada', payload: 'ia-claude', alvo: null }]);
    expect([...m.el.querySelectorAll('.painel-secao')].map((s) => texto(s.querySelector('h2')))).toEqual(['Uso']);
    m.desmontar();
  });

  it.each([
    ['pt-BR', 'Atualizar', 'Atualizando…', 'Não foi possível ler o uso agora: tempo esgotado'],
    ['en', 'Refresh', 'Refreshing…', "The usage couldn't be read right now: tempo esgotado"],
  ] as const)('Refresh says it is working and why it failed (%s)', async (lingua, pronto, atualizando, falha) => {
    idioma(lingua);
    const m = await montar(h(definicao('ia-claude').Painel!, { leitura: leitura(completa), opcoes: {}, config }), {
      ...config,
      idioma: lingua,
    });
    const guia = texto(m.el.querySelector('.ia-guia'));
    const botao = () => m.el.querySelector<HTMLButtonElement>('.ia-rodape button')!;
    const estado = () => [texto(botao()), botao().disabled, botao().getAttribute('aria-busy')];
    expect(estado()).toEqual([pronto, false, 'false']);

    for (const desfecho of ['ok', 'falha'] as const) {
      const pedido = adiada<UsoIa>();
      m.ponte.definir('ia_uso', () => pedido.promessa);
      await act(async () => botao().click());
      expect(estado()).toEqual([atualizando, true, 'true']);
      if (desfecho === 'ok') pedido.resolver(completa);
      else pedido.rejeitar(new Error('tempo esgotado'));
      await assentar();
      expect(estado()).toEqual([pronto, false, 'false']);
      expect(texto(m.el.querySelector('.ia-guia'))).toBe(desfecho === 'ok' ? guia : falha);
    }
    // The data shown before the failure stays.
    expect(texto(m.el.querySelector('.ia-lido'))).not.toBe('');
    m.desmontar();
  });

  it('waits out a back-off and reads again when it ends', async () => {
    const r = resposta({ ...completa, claudeErro: 'muitas-consultas', claudeTentarEm: T0 + 61_000 });
    const m = await montar(h(definicao('ia-claude').Painel!, { leitura: leitura(r), opcoes: {}, config }), config);
    expect(texto(m.el.querySelector('.ia-guia'))).toBe('Muitas consultas agora. Tentamos de novo em 2 min.');
    expect(m.el.querySelector<HTMLButtonElement>('.ia-rodape button')!.disabled).toBe(true);
    await passar(60_999);
    expect(m.ponte.emitidos).toEqual([]);
    await passar(1);
    expect(m.ponte.emitidos).toEqual([{ evento: 'conta-conectada', payload: 'ia-claude', alvo: null }]);
    await passar(120_000);
    expect(m.ponte.emitidos).toHaveLength(1);
    m.desmontar();
  });

  it('offers to turn the status line on and tells when that fails', async () => {
    const r = resposta({ claudeInstalado: true, claudeSemCredencial: true, claudeMotivo: 'desligado' });
    const m = await montar(h(definicao('ia-claude').Painel!, { leitura: leitura(r), opcoes: {}, config }), config);
    const cartao = m.el.querySelector('.ia-conectar')!;
    expect(texto(cartao.querySelector('h2'))).toBe('Conectar o Claude Code');
    expect(m.el.querySelector('.ia-passos')).toBeNull();
    await act(async () => [...cartao.querySelectorAll('button')][1].click());
    expect(m.el.querySelectorAll('.ia-passos li')).toHaveLength(3);

    m.ponte.definir('ia_claude_ligar', () => {
      throw doSistema('ia.claudeAusente', 'pt');
    });
    await act(async () => [...cartao.querySelectorAll('button')][0].click());
    await assentar();
    expect(texto(m.el.querySelector('.ia-guia'))).toBe('Não foi possível ligar a linha de status.');
    expect(m.ponte.chamadasDe('ia_uso')).toEqual([]);

    m.ponte.definir('ia_claude_ligar', () => null);
    m.ponte.definir('ia_uso', () =>
      resposta({ claudeInstalado: true, claudeLigado: true, claudeSemCredencial: true, claudeMotivo: 'sem-sessao' }),
    );
    await act(async () => [...m.el.querySelector('.ia-conectar')!.querySelectorAll('button')][0].click());
    await assentar();
    expect(m.ponte.chamadasDe('ia_uso')).toEqual([{ servico: 'claude', forcar: true, parada: false }]);
    expect(m.el.querySelector('.ia-conectar')).toBeNull();
    expect(texto(m.el.querySelector('.ia-guia'))).toBe(doSistema('ia.claudeSemSessao', 'pt'));
    m.desmontar();
  });

  it.each(['ia-claude', 'ia-codex'])('%s: before the first reply the subscription reads "Plano —"', async (id) => {
    const m = await montar(h(definicao(id).Painel!, { leitura: leitura(null), opcoes: {}, config }), config);
    const secoes = [...m.el.querySelectorAll('.painel-secao')];
    expect(secoes.map((s) => texto(s.querySelector('h2')))).toEqual(['Uso', 'Assinatura']);
    expect(linhasPainel(secoes[1])).toEqual(['Plano —']);
    m.desmontar();
  });

  it('keeps the Codex panel to its two windows', async () => {
    const r = resposta({
      codexInstalado: true,
      codex: { cincoHoras: { pct: 12, zeraEm: null }, semana: { pct: 40, zeraEm: null }, lidoEm: T0 },
    });
    const m = await montar(h(definicao('ia-codex').Painel!, { leitura: leitura(r), opcoes: {}, config }), config);
    expect([...m.el.querySelectorAll('.painel-secao')].map((s) => texto(s.querySelector('h2')))).toEqual(['Uso']);
    expect(texto(m.el.querySelector('.painel-titulo'))).toBe('Codex');
    expect(texto(m.el.querySelector('.ia-guia'))).toBe(doSistema('ia.fonteCodex', 'pt'));
    expect(definicao('ia-codex').Opcoes).toBeUndefined();
    expect(definicao('ia-claude').tamanhoPainel).toEqual({ largura: 380, altura: 590 });
    expect(definicao('ia-codex').tamanhoPainel).toEqual({ largura: 340, altura: 280 });
    m.desmontar();
  });
});

describe('Claude options', () => {
  beforeEach(() => idioma('pt-BR'));

  function Opcoes() {
    const [opcoes, setOpcoes] = useState<Record<string, unknown>>({ versao: 0 });
    const O = definicao('ia-claude').Opcoes!;
    const props: PropsOpcoes = { opcoes, config, mudar: (o) => setOpcoes(o) };
    return <O {...props} />;
  }
  const interruptor = (el: HTMLElement) => el.querySelector<HTMLInputElement>('input[role="switch"]')!;
  const valores = (el: HTMLElement) => [...el.querySelectorAll('.painel-linha')].map(texto);

  it('turns the status line on and off, reading again after each change', async () => {
    let ligado = false;
    const o = await montarCom(
      {
        ia_uso: () => resposta({ claudeInstalado: true, claudeLigado: ligado }),
        ia_claude_ligar: () => {
          ligado = true;
          return null;
        },
        ia_claude_desligar: () => {
          throw 'O settings.json do Claude Code tem um erro de formato. Corrija e tente de novo.';
        },
      },
      h(Opcoes, {}),
    );
    expect(interruptor(o.el).checked).toBe(false);
    expect(interruptor(o.el).disabled).toBe(false);
    expect(valores(o.el)[1]).toContain('Encontrado');

    await act(async () => interruptor(o.el).click());
    await assentar();
    expect(o.ponte.chamadasDe('ia_claude_ligar')).toHaveLength(1);
    expect(interruptor(o.el).checked).toBe(true);
    expect(o.ponte.chamadasDe('ia_uso')).toEqual([
      { servico: 'claude', forcar: false, parada: true },
      { servico: 'claude', forcar: false, parada: true },
    ]);

    await act(async () => interruptor(o.el).click());
    await assentar();
    expect(texto(o.el.querySelector('[role="alert"]'))).toBe(
      'O settings.json do Claude Code tem um erro de formato. Corrija e tente de novo.',
    );
    expect(interruptor(o.el).checked).toBe(true);
    expect(o.ponte.chamadasDe('ia_uso')).toHaveLength(2);
    o.desmontar();
  });

  it('stays off while Claude Code is not found', async () => {
    const o = await montarCom({ ia_uso: () => new Promise(() => {}) }, h(Opcoes, {}));
    expect(valores(o.el)[1]).toContain('Carregando…');
    expect(interruptor(o.el).disabled).toBe(true);
    o.desmontar();
    const o2 = await montarCom({ ia_uso: () => resposta() }, h(Opcoes, {}));
    expect(valores(o2.el)[1]).toContain('Não encontrado');
    expect(interruptor(o2.el).disabled).toBe(true);
    o2.desmontar();
  });
});
