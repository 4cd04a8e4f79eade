// The machine is in São Paulo: the times below are its wall clock.
process.env.TZ = 'America/Sao_Paulo';

import {
  classeNivel,
  descritorClaude,
  descritorCodex,
  graficoSemana,
  janelaVigente,
  parado,
  porqueSemUso,
  tempoAte,
  textoPct,
  textoZera,
  textosEstado,
  xDoGrafico,
  yDoGrafico,
  type UsoIa,
} from '../../../../web/src/widgets/ia/logica';
import { idioma } from './ajuda';
import { resposta } from './ia-ajuda';
import { doSistema } from '../../../../web/src/idioma/textos/sistema';

const T0 = Date.parse('2026-05-13T12:00:00Z'); // a Wednesday, 09:00 in São Paulo

describe('AI usage logic', () => {
  beforeEach(() => idioma('pt-BR'));

  it('takes a window whose reset has passed as reset, and classes the levels', () => {
    expect(janelaVigente({ pct: 80, zeraEm: T0 / 1000 }, T0)).toEqual({ pct: 0, zeraEm: null });
    expect(janelaVigente({ pct: 80, zeraEm: T0 / 1000 + 1 }, T0)).toEqual({ pct: 80, zeraEm: T0 / 1000 + 1 });
    expect(janelaVigente({ pct: 80, zeraEm: null }, T0)).toEqual({ pct: 80, zeraEm: null });
    expect(janelaVigente(null, T0)).toBeNull();
    // A percentage that was no finite number comes as null: no window to show, not 0 %.
    expect(janelaVigente({ pct: null, zeraEm: T0 / 1000 + 1 }, T0)).toBeNull();
    expect([75, 75.5, 90, 90.4, 120].map(classeNivel)).toEqual(['', 'aviso', 'aviso', 'alerta', 'alerta']);
    expect([42.4, 42.5, -0.2, 130].map(textoPct)).toEqual(['42%', '43%', '0%', '130%']);
  });

  it('chooses the state texts from the fetch error, a failed read, then the reason', () => {
    const casos: [string, typeof descritorClaude, UsoIa | null, boolean, string, string][] = [
      [
        '429 with 61 s left',
        descritorClaude,
        resposta({ claudeErro: 'muitas-consultas', claudeTentarEm: T0 + 61_000 }),
        false,
        'Muitas consultas',
        'Muitas consultas agora. Tentamos de novo em 2 min.',
      ],
      [
        '429 past its time',
        descritorClaude,
        resposta({ claudeErro: 'muitas-consultas', claudeTentarEm: T0 - 1 }),
        false,
        'Muitas consultas',
        'Muitas consultas agora. Tentando de novo…',
      ],
      [
        'no sign-in',
        descritorClaude,
        resposta({ claudeErro: 'login-ausente' }),
        true,
        'Sem login',
        doSistema('ia.entreClaude', 'pt'),
      ],
      [
        'expired',
        descritorClaude,
        resposta({ claudeErro: 'login-expirado' }),
        false,
        'Login expirado',
        'O login do Claude Code expirou. Abra o Claude Code e entre de novo (/login).',
      ],
      [
        'unreadable credentials',
        descritorClaude,
        resposta({ claudeErro: 'arquivo-ilegivel' }),
        false,
        'Arquivo ilegível',
        doSistema('ia.entreClaude', 'pt'),
      ],
      [
        'unreadable status file',
        descritorClaude,
        resposta({ claudeMotivo: 'arquivo-ilegivel' }),
        false,
        'Arquivo ilegível',
        'O arquivo com o uso não pôde ser lido. Use o Claude Code de novo para ele ser refeito.',
      ],
      [
        'failed read in the page',
        descritorClaude,
        resposta({ claudeMotivo: 'desligado' }),
        true,
        'Indisponível',
        'Não foi possível ler o uso agora.',
      ],
      [
        'Claude off',
        descritorClaude,
        resposta({ claudeMotivo: 'desligado' }),
        false,
        'Sem login',
        doSistema('ia.claudeSemSessao', 'pt'),
      ],
      [
        'Codex absent',
        descritorCodex,
        resposta({ codexMotivo: 'ausente' }),
        false,
        'Não instalado',
        doSistema('ia.codexAusente', 'pt'),
      ],
      [
        'Codex without a session',
        descritorCodex,
        resposta({ codexMotivo: 'sem-sessao' }),
        false,
        'Aguardando',
        doSistema('ia.codexSemSessao', 'pt'),
      ],
      ['no reply yet', descritorCodex, null, false, 'Aguardando', 'Buscando o uso…'],
      ['Claude signed in', descritorClaude, resposta(), false, 'Aguardando', doSistema('ia.fonteClaude', 'pt')],
      [
        'Claude by the status line',
        descritorClaude,
        resposta({ claudeSemCredencial: true }),
        false,
        'Aguardando',
        doSistema('ia.fonteClaudeReserva', 'pt'),
      ],
      [
        'Codex',
        descritorCodex,
        resposta({ claudeErro: 'login-expirado' }),
        false,
        'Aguardando',
        doSistema('ia.fonteCodex', 'pt'),
      ],
    ];
    for (const [nome, d, r, erro, curto, guia] of casos)
      expect([nome, textosEstado(d, r, erro, T0)]).toEqual([nome, { curto, guia }]);
    // Codex missing is said as such, never as a wait that does not end.
    expect(doSistema('ia.codexAusente', 'pt')).toMatch(/não foi encontrado/);
    idioma('en', 'en-US');
    expect(textosEstado(descritorCodex, resposta({ codexMotivo: 'ausente' }), false, T0)).toEqual({
      curto: 'Not installed',
      guia: doSistema('ia.codexAusente', 'en'),
    });
    expect(porqueSemUso(descritorCodex, resposta({ codexMotivo: 'ausente' }), T0)).toMatch(/^Codex wasn't found/);
  });

  it('writes reset times in minutes within a day and as weekday and time beyond', () => {
    const s = T0 / 1000;
    expect(tempoAte(s + 30, T0)).toBe('1 min');
    expect(tempoAte(s + 125 * 60, T0)).toBe('2 h 5 min');
    expect(textoZera(s + 125 * 60, T0)).toBe('zera em 2 h 5 min');
    expect(textoZera(s + 2 * 86400, T0)).toBe('zera sexta-feira, 09:00');
    idioma('en', 'en-US');
    expect(textoZera(s + 125 * 60, T0)).toBe('resets in 2 h 5 min');
  });

  it('draws the current week and projects it to the reset', () => {
    const z = 1_800_000_000;
    expect(graficoSemana([{ em: z - 1000, pct: 10 }], null)).toBeNull();
    expect(
      graficoSemana(
        [
          { em: z - 604_801, pct: 10 },
          { em: z + 1, pct: 10 },
        ],
        z,
      ),
    ).toBeNull();
    const um = graficoSemana([{ em: z - 1000, pct: 10 }], z)!;
    expect(um.pontos).toHaveLength(1);
    expect(um.projecao).toBeNull();
    expect(
      graficoSemana(
        [
          { em: z - 1000, pct: 10 },
          { em: z - 1000, pct: 12 },
        ],
        z,
      )!.projecao,
    ).toBeNull();
    // Out of order and with a point of the last week: sorted, filtered, projected from first to last.
    const g = graficoSemana(
      [
        { em: z - 302_400, pct: 40 },
        { em: z - 700_000, pct: 99 },
        { em: z - 604_800, pct: 0 },
        { em: z - 100, pct: null },
      ],
      z,
    )!;
    expect(g.pontos.map((p) => p.pct)).toEqual([0, 40]);
    expect(g.projecao!.pct).toBeCloseTo(80);
    expect(xDoGrafico(z - 604_800, z)).toBe(30);
    expect(xDoGrafico(z, z)).toBe(308);
    expect([yDoGrafico(0), yDoGrafico(50), yDoGrafico(100), yDoGrafico(150), yDoGrafico(-5)]).toEqual([
      92, 56, 20, 20, 92,
    ]);
  });

  it('reads as idle after a minute without input', () => {
    vi.useFakeTimers({ now: T0 });
    window.dispatchEvent(new KeyboardEvent('keydown'));
    expect(parado(T0 + 59_999)).toBe(false);
    expect(parado(T0 + 60_000)).toBe(true);
    window.dispatchEvent(new WheelEvent('wheel'));
    vi.setSystemTime(T0 + 30_000);
    window.dispatchEvent(new PointerEvent('pointermove'));
    expect(parado(T0 + 60_000)).toBe(false);
    vi.useRealTimers();
  });
});
