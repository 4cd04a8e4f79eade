// A seeded random mutator: the same seed and step give the same input, so a step that fails can be
// made again from its two numbers. Texts change byte-wise and line-wise; JSON answers change as
// trees (a value swapped for one of another kind, a member dropped, a list grown), then as text.

/** xorshift32 from a seed and a step. */
export function aleatorio(semente: number, passo: number): () => number {
  let x = (Math.imul(semente ^ 0x9e3779b9, 0x85ebca6b) ^ Math.imul(passo + 1, 0xc2b2ae35)) >>> 0 || 1;
  return () => {
    x ^= x << 13;
    x >>>= 0;
    x ^= x >>> 17;
    x ^= x << 5;
    x >>>= 0;
    return x / 0x1_0000_0000;
  };
}

type Rng = () => number;
const inteiro = (r: Rng, n: number): number => Math.floor(r() * n);
const um = <T>(r: Rng, xs: readonly T[]): T => xs[inteiro(r, xs.length)];

/** Values that break readers: the ends of the date range, numbers past any use, odd texts. */
const valoresDuros: readonly unknown[] = [
  null,
  true,
  0,
  -0,
  -1,
  1e308,
  -1e308,
  2 ** 53,
  8.64e15,
  0.1,
  '',
  ' ',
  '0',
  '-1',
  'NaN',
  'Infinity',
  '1e999',
  '+275760-09-13T00:00:00.000Z',
  '-271821-04-20T00:00:00Z',
  '9999-12-31T23:59:59Z',
  '2026-02-30',
  '\u0000',
  '\ud800',
  '<script>',
  'x'.repeat(300),
  [],
  {},
];

/** Tokens of the formats under test, spliced into texts. */
export const palavrasIcs: readonly string[] = [
  'BEGIN:VEVENT\r\n',
  'END:VEVENT\r\n',
  'BEGIN:VTIMEZONE\r\n',
  'END:VTIMEZONE\r\n',
  'BEGIN:DAYLIGHT\r\n',
  'RRULE:FREQ=DAILY;INTERVAL=99999999999\r\n',
  'RRULE:FREQ=MONTHLY;BYDAY=',
  'RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\r\n',
  'FREQ=WEEKLY;',
  'FREQ=MONTHLY;',
  'FREQ=YEARLY;',
  'BYSETPOS=-1;',
  'BYSETPOS=366;',
  'BYDAY=-5SU,5MO,99TU;',
  'BYMONTHDAY=-31,31,0;',
  'COUNT=0;',
  'COUNT=99999999999999999999;',
  'UNTIL=99991231T235959Z;',
  'WKST=XX;',
  'INTERVAL=0;',
  'DTSTART;TZID=America/New_York:',
  'DTSTART;TZID="W. Europe Standard Time":',
  'DTSTART;TZID=Nowhere/Nothing:',
  'DTSTART;VALUE=DATE:',
  '99991231T235959',
  '00000101T000000Z',
  '20261301T256161Z',
  'EXDATE:',
  'RDATE:',
  'RECURRENCE-ID:',
  'STATUS:CANCELLED\r\n',
  'TZOFFSETFROM:-2359\r\n',
  'TZOFFSETTO:+2359\r\n',
  'https://meet.google.com/',
  'https://a.a.a.a.a.zoom.us/j/',
  ')'.repeat(64),
  '\r\n ',
  '\\n\\,\\;',
  ',',
  ';',
  ':',
  '"',
];

function mutarTexto(t: string, r: Rng, palavras: readonly string[], outros: readonly string[]): string {
  const pos = () => inteiro(r, t.length + 1);
  switch (inteiro(r, 9)) {
    case 0: {
      // a byte changed
      if (!t.length) return t;
      const i = inteiro(r, t.length);
      return t.slice(0, i) + String.fromCharCode(inteiro(r, 256)) + t.slice(i + 1);
    }
    case 1: {
      // a piece cut out
      const i = pos();
      return t.slice(0, i) + t.slice(i + 1 + inteiro(r, 64));
    }
    case 2: {
      // a token put in
      const i = pos();
      return t.slice(0, i) + um(r, palavras) + t.slice(i);
    }
    case 3: {
      // a piece repeated many times
      const i = pos();
      const n = 1 + inteiro(r, 80);
      return t.slice(0, i) + t.slice(i, i + n).repeat(2 + inteiro(r, 200)) + t.slice(i);
    }
    case 4: {
      // a line repeated
      const linhas = t.split('\n');
      const i = inteiro(r, linhas.length);
      linhas.splice(i, 0, ...Array<string>(1 + inteiro(r, 50)).fill(linhas[i]));
      return linhas.join('\n');
    }
    case 5: {
      // a line dropped
      const linhas = t.split('\n');
      linhas.splice(inteiro(r, linhas.length), 1);
      return linhas.join('\n');
    }
    case 6: {
      // a digit run replaced by an extreme number
      return t.replace(/\d+/g, (m) => (r() < 0.1 ? um(r, ['0', '99999999999', '-1', '275760', '1e999']) : m));
    }
    case 7: {
      // spliced with another entry of the corpus
      const o = outros.length ? um(r, outros) : t;
      return t.slice(0, pos()) + o.slice(inteiro(r, o.length + 1));
    }
    default: {
      // the case of a stretch flipped
      const i = pos();
      const j = i + inteiro(r, 40);
      const s = t.slice(i, j);
      return t.slice(0, i) + (r() < 0.5 ? s.toUpperCase() : s.toLowerCase()) + t.slice(j);
    }
  }
}

/** Every place in a JSON tree: the parent and the key (or index) there. */
function lugares(v: unknown, saida: [Record<string, unknown> | unknown[], string | number][] = [], fundo = 0) {
  if (fundo > 40 || v === null || typeof v !== 'object') return saida;
  if (Array.isArray(v))
    v.forEach((x, i) => {
      saida.push([v, i]);
      lugares(x, saida, fundo + 1);
    });
  else
    for (const [k, x] of Object.entries(v)) {
      saida.push([v as Record<string, unknown>, k]);
      lugares(x, saida, fundo + 1);
    }
  return saida;
}

function mutarArvore(raiz: unknown, r: Rng): unknown {
  const ls = lugares(raiz);
  if (!ls.length || r() < 0.05) return um(r, valoresDuros);
  const [pai, chave] = um(r, ls);
  const atual = (pai as Record<string | number, unknown>)[chave];
  const por = (v: unknown) => ((pai as Record<string | number, unknown>)[chave] = v);
  switch (inteiro(r, 7)) {
    case 0:
      por(structuredClone(um(r, valoresDuros)));
      break;
    case 1:
      if (Array.isArray(pai)) pai.splice(chave as number, 1);
      else delete (pai as Record<string, unknown>)[chave];
      break;
    case 2:
      // a list grown: its own items again, up to thousands
      if (Array.isArray(atual) && atual.length) {
        const tamanho = Math.max(1, JSON.stringify(atual)?.length ?? 1);
        const n = Math.min(um(r, [2, 10, 1000, 30_000]) * atual.length, Math.floor(MAIOR / tamanho) * atual.length);
        por(Array.from({ length: Math.max(n, 1) }, (_, i) => structuredClone(atual[i % atual.length])));
      } else por([atual, atual]);
      break;
    case 3:
      if (typeof atual === 'number') por(um(r, [-atual, atual * 1e6, atual + 0.5, Math.floor(atual / 1e3), -1e308]));
      else if (typeof atual === 'string') por(um(r, [atual.repeat(50), atual.slice(1), `${atual}Z`, Number(atual)]));
      else por(String(atual));
      break;
    case 4: {
      // nested deep
      let v: unknown = atual;
      for (let i = 0, n = um(r, [3, 50, 2000]); i < n; i++) v = r() < 0.5 ? [v] : { a: v };
      por(v);
      break;
    }
    case 5:
      // a sibling's value copied here
      por(
        structuredClone(
          um(
            r,
            ls.map(([p, k]) => (p as Record<string | number, unknown>)[k]),
          ),
        ),
      );
      break;
    default:
      por(typeof atual === 'object' && atual !== null ? Object.values(atual)[0] : { [String(atual)]: atual });
  }
  return raiz;
}

export type Forma = 'texto' | 'json';

/** What the back end lets through (5 MiB); no step makes an input larger. */
const MAIOR = 5 * 1024 * 1024;

/** The input of a step: a corpus entry mutated one to eight times. */
export function gerar(
  forma: Forma,
  corpus: readonly string[],
  semente: number,
  passo: number,
  palavras: readonly string[] = palavrasIcs,
): { base: number; texto: string } {
  const r = aleatorio(semente, passo);
  const base = inteiro(r, corpus.length);
  let texto = corpus[base];
  const vezes = 1 + inteiro(r, 8);
  for (let i = 0; i < vezes; i++) {
    if (forma === 'json' && r() < 0.8) {
      let arvore: unknown;
      try {
        arvore = JSON.parse(texto);
      } catch {
        arvore = undefined;
      }
      if (arvore !== undefined) {
        const mudado = JSON.stringify(mutarArvore(arvore, r)) ?? 'null';
        if (mudado.length <= MAIOR) texto = mudado;
        continue;
      }
    }
    texto = mutarTexto(texto, r, palavras, corpus).slice(0, MAIOR);
  }
  return { base, texto };
}
