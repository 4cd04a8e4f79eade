// What the page reads from outside, each with what must hold whatever the input: the calendar
// engine (feeds and rules), the weather forecast, the money quotes and the services' answers. A
// reader may refuse an answer with an Error of its own; a TypeError, a RangeError or anything else
// thrown, a result out of order or a run that never ends is a fault.
import type { ContextoBusca } from '../../../../web/src/widgets/base';
import {
  LIMITE_TRABALHO_REGRA,
  avisoAgendaTrabalhosa,
  avisoEventoIgnorado,
  avisoFusoDesconhecido,
  lerPedido,
} from '../../../../web/src/widgets/agenda/logica-ics';
import { lerData } from '../../../../web/src/widgets/agenda/logica-linhas';
import {
  MAIOR_DATA,
  Orcamento,
  lerRegraIcs,
  ocorrenciasDaRegra,
} from '../../../../web/src/widgets/agenda/logica-regras';
import { lerPrevisao } from '../../../../web/src/widgets/clima/logica';
import { lerConversor, lerMoeda, lerTaxa } from '../../../../web/src/widgets/dinheiro/logica';
import { lerAcoesB3, lerAcoesEua } from '../../../../web/src/widgets/dinheiro/logica-acoes';
import { lerCripto } from '../../../../web/src/widgets/dinheiro/logica-cripto';
import { lerReceita, servicoDub, servicoPlausible } from '../../../../web/src/widgets/receitas/logica-servicos';
import {
  lerDeepseek,
  lerGithub,
  lerLeetcode,
  lerLinear,
  lerResend,
  lerSupabase,
} from '../../../../web/src/widgets/dev/logica';
import { lerGmail, lerOutlook, lerX } from '../../../../web/src/widgets/contas-usuario/logica';
import type { Forma } from './mutador';

export class Falha extends Error {}

function exigir(condicao: boolean, o_que: string): asserts condicao {
  if (!condicao) throw new Falha(o_que);
}

/** A reader's own refusal is an Error; anything else thrown is a fault. */
async function semErroInesperado(leitura: () => unknown): Promise<void> {
  try {
    await leitura();
  } catch (e) {
    if (e instanceof Falha) throw e;
    if (!(e instanceof Error) || e.constructor !== Error)
      throw new Falha(`erro inesperado: ${e instanceof Error ? `${e.name}: ${e.message}` : String(e)}`);
  }
}

/** One input: the reader its corpus entry belongs to (the part of the file name before "--") and the text. */
export interface Entrada {
  leitor: string;
  texto: string;
}

export interface Alvo {
  nome: string;
  forma: Forma;
  executar(e: Entrada): Promise<void>;
}

const agora = Date.UTC(2026, 2, 10, 15);
const fuso = 'America/Sao_Paulo';

/** A read context whose every request gets the input as its answer, as the real one parses it. */
function contextoCom(texto: string, opcoes: Record<string, unknown>): ContextoBusca {
  const resposta = async () => {
    try {
      return JSON.parse(texto) as unknown;
    } catch {
      throw new Error('resposta inválida do servidor');
    }
  };
  return {
    config: { cidade: { nome: 'São Paulo', latitude: -23.5, longitude: -46.6 } } as ContextoBusca['config'],
    opcoes,
    json: resposta as ContextoBusca['json'],
    post: resposta as ContextoBusca['post'],
    texto: async () => texto,
    textoDoSegredo: async () => ({ dados: texto, obtidoEm: agora, antigo: false, erro: null }),
    log: () => {},
  };
}

type Leitor = (ctx: ContextoBusca) => Promise<unknown>;

function alvoDeLeitores(nome: string, leitores: Record<string, [Leitor, Record<string, unknown>?]>): Alvo {
  return {
    nome,
    forma: 'json',
    async executar({ leitor, texto }) {
      const l = leitores[leitor];
      exigir(l !== undefined, `leitor desconhecido no corpus: ${leitor}`);
      await semErroInesperado(() => l[0](contextoCom(texto, l[1] ?? {})));
    },
  };
}

const avisosDaAgenda = [avisoFusoDesconhecido, avisoAgendaTrabalhosa, avisoEventoIgnorado];

export const alvos: readonly Alvo[] = [
  {
    nome: 'ics',
    forma: 'texto',
    async executar({ texto }) {
      const de = Date.UTC(2026, 2, 1);
      const ate = Date.UTC(2026, 4, 1);
      const { eventos, avisos } = lerPedido({ texto, de, ate, fuso, maximo: 100_000 });
      let antes = -Infinity;
      for (const e of eventos) {
        exigir(Number.isFinite(e.inicio) && Number.isFinite(e.fim), 'instante que não é um número');
        exigir(e.fim >= e.inicio, 'fim antes do início');
        exigir(e.inicio < ate && (e.fim > de || e.inicio >= de), 'ocorrência fora da janela');
        exigir(e.inicio >= antes, 'ocorrências fora de ordem');
        antes = e.inicio;
      }
      for (const a of avisos)
        exigir(
          avisosDaAgenda.some((k) => a.startsWith(k)),
          `aviso desconhecido: ${a}`,
        );
    },
  },
  {
    // A start on the first line, a rule on the second.
    nome: 'rrule',
    forma: 'texto',
    async executar({ texto }) {
      const [dtstart = '', rrule = ''] = texto.split('\n');
      const inicio = lerData(dtstart)?.parede ?? Date.UTC(2026, 0, 1);
      const orcamento = new Orcamento(LIMITE_TRABALHO_REGRA);
      let antes = -Infinity;
      let n = 0;
      for (const c of ocorrenciasDaRegra(inicio, lerRegraIcs(rrule), { orcamento })) {
        exigir(Math.abs(c) <= MAIOR_DATA, `ocorrência fora das datas: ${c}`);
        exigir(c > antes, 'ocorrências fora de ordem ou repetidas');
        exigir(++n <= LIMITE_TRABALHO_REGRA + 1, 'mais ocorrências que o orçamento');
        antes = c;
      }
    },
  },
  {
    nome: 'clima',
    forma: 'json',
    async executar({ texto }) {
      let resposta: unknown;
      try {
        resposta = JSON.parse(texto);
      } catch {
        return;
      }
      await semErroInesperado(() => lerPrevisao(resposta, agora, fuso));
    },
  },
  alvoDeLeitores('dinheiro', {
    moeda: [(c) => lerMoeda(c, 'dolar')],
    taxa: [(c) => lerTaxa(c, 'selic')],
    conversor: [lerConversor],
    cripto: [lerCripto, { moedas: ['BTC', 'ETH'] }],
    'acoes-b3': [(c) => lerAcoesB3(c, false), { lista: 'PETR4,VALE3' }],
    'acoes-b3-chave': [(c) => lerAcoesB3(c, true), { lista: 'PETR4,BBAS3' }],
    'acoes-eua': [lerAcoesEua, { lista: 'AAPL,MSFT' }],
  }),
  alvoDeLeitores('servicos', {
    stripe: [(c) => lerReceita('stripe', c, agora)],
    paddle: [(c) => lerReceita('paddle', c, agora)],
    polar: [(c) => lerReceita('polar', c, agora)],
    dodo: [(c) => lerReceita('dodo', c, agora)],
    gumroad: [(c) => lerReceita('gumroad', c, agora)],
    lemonsqueezy: [(c) => lerReceita('lemonsqueezy', c, agora)],
    plausible: [(c) => servicoPlausible.buscar(c, true), { site: 'exemplo.com' }],
    dub: [(c) => servicoDub.buscar(c, true)],
    github: [lerGithub],
    linear: [lerLinear],
    resend: [lerResend],
    supabase: [lerSupabase],
    deepseek: [lerDeepseek],
    leetcode: [lerLeetcode, { usuario: 'alguem' }],
    gmail: [lerGmail],
    outlook: [lerOutlook],
    x: [lerX],
  }),
];
