// The back end's reading of a call's arguments, for the fake bridge: the same
// declarations (contrato.ts), the same order and the same error texts, over
// the object as the shell would serialise it.
import { declaracoes, type NomeComando, type TipoArgumento } from './contrato';

const opcionais: ReadonlySet<TipoArgumento> = new Set([
  'BooleanoOpcional',
  'TextoOpcional',
  'U8Opcional',
  'U64Opcional',
  'NumeroOpcional',
  'JsonOpcional',
  'WidgetNotificacoesOpcional',
]);

/** The reader's words for a value, as it arrives after JSON (NaN and infinities become null). */
function descrever(v: unknown): string {
  if (v === null || v === undefined || (typeof v === 'number' && !Number.isFinite(v))) return 'null';
  if (typeof v === 'boolean') return `boolean \`${v}\``;
  if (typeof v === 'number') return Number.isInteger(v) ? `integer \`${v}\`` : `floating point \`${v}\``;
  if (typeof v === 'string') return `string ${JSON.stringify(v)}`;
  if (Array.isArray(v)) return 'sequence';
  return 'map';
}

const tipoInvalido = (v: unknown, esperado: string) => `invalid type: ${descrever(v)}, expected ${esperado}`;

function inteiro(v: unknown, minimo: number, maximo: number, nome: string): string | null {
  if (typeof v !== 'number' || !Number.isFinite(v) || !Number.isInteger(v)) return tipoInvalido(v, nome);
  if (v < minimo || v > maximo) return `invalid value: integer \`${v}\`, expected ${nome}`;
  return null;
}

const i64 = (v: unknown) => inteiro(v, -(2 ** 63), 2 ** 63 - 1, 'i64');
const ehObjeto = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

function variante(v: unknown, textos: string[]): string | null {
  const lista = textos.map((t) => `\`${t}\``).join(', ');
  if (typeof v !== 'string') return tipoInvalido(v, `one of ${lista}`);
  return textos.includes(v) ? null : `unknown variant \`${v}\`, expected one of ${lista}`;
}

function lista(v: unknown, elemento: (e: unknown) => string | null): string | null {
  if (!Array.isArray(v)) return tipoInvalido(v, 'a sequence');
  for (const e of v) {
    const r = elemento(e);
    if (r) return r;
  }
  return null;
}

function pedido(e: unknown): string | null {
  let chave: unknown;
  let aviso: unknown;
  if (ehObjeto(e)) {
    if (!('chave' in e)) return 'missing field `chave`';
    if (!('aviso' in e)) return 'missing field `aviso`';
    ({ chave, aviso } = e);
  } else if (Array.isArray(e)) {
    if (e.length !== 2) return `invalid length ${e.length}, expected struct Pedido with 2 elements`;
    [chave, aviso] = e;
  } else {
    return tipoInvalido(e, 'struct Pedido');
  }
  if (typeof chave !== 'string') return tipoInvalido(chave, 'a string');
  return ehObjeto(aviso) ? null : tipoInvalido(aviso, 'struct Aviso');
}

function lugar(e: unknown): string | null {
  if (!ehObjeto(e)) return tipoInvalido(e, 'struct Lugar');
  for (const k of ['id', 'x', 'y', 'largura', 'altura']) {
    if (!(k in e)) return `missing field \`${k}\``;
    const r = k === 'id' ? i64(e[k]) : inteiro(e[k], -(2 ** 31), 2 ** 31 - 1, 'i32');
    if (r) return r;
  }
  return null;
}

/** Why the reader refuses a present value of that type, or null when it takes it. */
function motivo(v: unknown, tipo: TipoArgumento): string | null {
  switch (tipo) {
    case 'Texto':
    case 'TextoOpcional':
      return typeof v === 'string' ? null : tipoInvalido(v, 'a string');
    case 'Booleano':
    case 'BooleanoOpcional':
      return typeof v === 'boolean' ? null : tipoInvalido(v, 'a boolean');
    case 'I32':
      return inteiro(v, -(2 ** 31), 2 ** 31 - 1, 'i32');
    case 'I64':
      return i64(v);
    case 'U8':
    case 'U8Opcional':
      return inteiro(v, 0, 255, 'u8');
    case 'U32':
      return inteiro(v, 0, 2 ** 32 - 1, 'u32');
    case 'U64':
    case 'U64Opcional':
      return inteiro(v, 0, 2 ** 64 - 1, 'u64');
    case 'Numero':
    case 'NumeroOpcional':
      return typeof v === 'number' && Number.isFinite(v) ? null : tipoInvalido(v, 'f64');
    case 'ModoEsconder':
      return variante(v, ['nunca', 'sempre', 'cobrindo']);
    case 'JsonOpcional':
      return null;
    case 'ObjetoJson':
      return ehObjeto(v) ? null : tipoInvalido(v, 'a map');
    case 'RegistroConfig':
      return ehObjeto(v) ? null : tipoInvalido(v, 'struct Configuracao');
    case 'RegistroBoasVindas':
      return ehObjeto(v) ? null : tipoInvalido(v, 'struct AjustesBoasVindas');
    case 'ListaI64':
      return lista(v, i64);
    case 'ListaTextos':
      return lista(v, (e) => (typeof e === 'string' ? null : tipoInvalido(e, 'a string')));
    case 'ListaPedidos':
      return lista(v, pedido);
    case 'ListaLugares':
      return lista(v, lugar);
    case 'ServicoIa':
      return variante(v, ['claude', 'codex']);
    case 'WidgetNotificacoesOpcional':
      return variante(v, ['notificacoes', 'whatsapp']);
  }
}

export const comandoDeclarado = (nome: string): nome is NomeComando => Object.hasOwn(declaracoes, nome);

/**
 * The error the back end answers for these arguments, or null when it reads them. A key set to
 * undefined is absent, as after serialising; keys the command doesn't declare are ignored.
 */
export function erroDosArgumentos(nome: NomeComando, args: unknown): string | null {
  const objeto = ehObjeto(args) ? args : {};
  for (const [chave, tipo] of declaracoes[nome]) {
    const v = objeto[chave];
    const nulo = v === null || (typeof v === 'number' && !Number.isFinite(v));
    if (v === undefined || (nulo && opcionais.has(tipo))) {
      if (v === undefined && !opcionais.has(tipo))
        return `invalid args \`${chave}\` for command \`${nome}\`: command ${nome} missing required key ${chave}`;
      continue;
    }
    const r = motivo(v, tipo);
    if (r) return `invalid args \`${chave}\` for command \`${nome}\`: ${r}`;
  }
  return null;
}
