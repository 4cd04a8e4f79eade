// When the bar hides, and the open-panel state it hides by.
import type { ModoEsconder } from '../config/tipos';
import type { Registro } from '../ponte/declaracoes';

export type CartaoAberto = Registro<'CartaoAberto'>;

export const cartaoInicial: CartaoAberto = { geracao: 0, aberto: false, esc: false, widget: null };

export function lerCartao(v: unknown): CartaoAberto | null {
  if (!v || typeof v !== 'object') return null;
  const o = v as Record<string, unknown>;
  if (typeof o.geracao !== 'number' || !Number.isFinite(o.geracao)) return null;
  return {
    geracao: o.geracao,
    aberto: o.aberto === true,
    esc: o.esc === true,
    widget: typeof o.widget === 'string' ? o.widget : null,
  };
}

/** A state of an older generation never wins; within one generation a close wins over an open. */
export function mesclarCartao(atual: CartaoAberto, novo: CartaoAberto): CartaoAberto {
  if (novo.geracao > atual.geracao) return novo;
  if (novo.geracao === atual.geracao && atual.aberto && !novo.aberto) return novo;
  return atual;
}

export interface EntradasOcultar {
  modo: ModoEsconder;
  coberta: boolean;
  ponteiroNaBorda: boolean;
  cartaoAberto: boolean;
  telaCheia: boolean;
  iniciarAberto: boolean;
  mostrarPelaBandeja: boolean;
  teclaWindowsAtiva: boolean;
}

export function lerModo(v: unknown): ModoEsconder {
  return v === 'sempre' || v === 'cobrindo' ? v : 'nunca';
}

/** The inputs as the rule takes them: the tray and the Windows key only count in the hiding modes. */
export function entradasOcultar(
  modo: ModoEsconder,
  e: Omit<EntradasOcultar, 'modo' | 'teclaWindowsAtiva'> & { teclaWindows: boolean },
): EntradasOcultar {
  const esconde = modo !== 'nunca';
  return {
    modo,
    coberta: e.coberta,
    ponteiroNaBorda: e.ponteiroNaBorda,
    cartaoAberto: e.cartaoAberto,
    telaCheia: e.telaCheia,
    iniciarAberto: e.iniciarAberto,
    mostrarPelaBandeja: esconde && e.mostrarPelaBandeja,
    teclaWindowsAtiva: esconde && e.teclaWindows,
  };
}

export function regraOcultarBarra(e: EntradasOcultar): boolean {
  if (e.telaCheia) return true;
  const pode = e.modo === 'sempre' || (e.modo === 'cobrindo' && e.coberta);
  if (!pode) return false;
  return !(e.ponteiroNaBorda || e.cartaoAberto || e.iniciarAberto || e.mostrarPelaBandeja || e.teclaWindowsAtiva);
}

export function textoOcultar(e: EntradasOcultar, geracaoPainel: number, oculta: boolean): string {
  const dados = {
    modo: e.modo,
    coberta: e.coberta,
    ponteiroNaBorda: e.ponteiroNaBorda,
    cartaoAberto: e.cartaoAberto,
    telaCheia: e.telaCheia,
    iniciarAberto: e.iniciarAberto,
    mostrarPelaBandeja: e.mostrarPelaBandeja,
    teclaWindowsAtiva: e.teclaWindowsAtiva,
    geracaoPainel,
    oculta,
  };
  return `barraOculta ${JSON.stringify(dados)}`;
}
