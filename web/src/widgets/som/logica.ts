// The sound widgets' rules: what the back end answers, the speaker and output icons, the
// wheel step and the volume queue that keeps one change in flight per view.
import type { NomeIcone, Registro, TipoDeErro } from '../base';

export type EstadoDoVolume = Registro<'EstadoDoVolume'>;
export type SaidaDeSom = Registro<'SaidaDeSom'>;
export type TipoDeSaida = SaidaDeSom['tipo'];
export type SessaoDeSom = Registro<'SessaoDeSom'>;

/** The text key that says why sound can't be read, by the failure's kind: nothing to play sound on
 *  (the device is absent) or no sound server running (the facility is unavailable); none for the
 *  others. */
export function motivoSemSom(tipo: TipoDeErro | null): 'volume.semSaida' | 'volume.semServidor' | null {
  if (tipo === 'ausente') return 'volume.semSaida';
  if (tipo === 'indisponivel') return 'volume.semServidor';
  return null;
}

export function iconeDoAltoFalante(e: EstadoDoVolume): NomeIcone {
  if (e.mudo || e.nivel === 0) return 'mudo';
  if (e.nivel < 34) return 'somMinimo';
  if (e.nivel < 67) return 'somBaixo';
  return 'som';
}

export function iconeDaSaida(tipo: TipoDeSaida): NomeIcone {
  if (tipo === 'fone') return 'fone';
  if (tipo === 'tela') return 'areaDeTrabalho';
  return 'som';
}

/** The filled share of a tile or card: level / 100, nothing when muted. */
export function fracaoDoVolume(e: EstadoDoVolume): number {
  return e.mudo ? 0 : Math.min(100, Math.max(0, e.nivel)) / 100;
}

export type MudancaDeVolume = { nivel?: number; mudo?: boolean };
export type PedidoDeVolume = { nivel?: number; mudo: boolean };

/** The level after a wheel step: up (negative delta) adds 2, down takes 2; none for a zero delta. */
export function nivelDaRoda(nivel: number, delta: number): number | null {
  if (delta === 0 || Number.isNaN(delta)) return null;
  return Math.min(100, Math.max(0, nivel + (delta < 0 ? 2 : -2)));
}

export interface DestinoDaFila {
  /** The last polled state. */
  base: () => EstadoDoVolume | null;
  enviar: (p: PedidoDeVolume) => Promise<EstadoDoVolume>;
  /** A reply replaces the polled state. */
  respondido: (e: EstadoDoVolume) => void;
  /** A failed request asks for the state again at once. */
  falhou: (erro: unknown) => void;
  /** The state shown while changes are on their way; null once they all went. */
  mostrar: (e: EstadoDoVolume | null) => void;
}

/**
 * At most one request in flight: the changes made meanwhile are merged and go out
 * together when it returns. Every request carries its mute value, so raising the level
 * of a muted output unmutes it as the back end would.
 */
export class FilaDeVolume {
  private atual: EstadoDoVolume | null = null;
  private proxima: PedidoDeVolume | null = null;
  private enviando = false;

  constructor(private readonly destino: DestinoDaFila) {}

  baseAtual(): EstadoDoVolume | null {
    return this.atual ?? this.destino.base();
  }

  mudar(m: MudancaDeVolume): void {
    const base = this.baseAtual();
    if (!base) return;
    const mudo = m.mudo ?? (m.nivel !== undefined && m.nivel > 0 ? false : base.mudo);
    const mostrado = { nivel: m.nivel ?? base.nivel, mudo };
    this.atual = mostrado;
    this.proxima = { ...this.proxima, ...m, mudo };
    this.destino.mostrar(mostrado);
    if (!this.enviando) void this.enviarTudo();
  }

  alternarMudo(): void {
    const base = this.baseAtual();
    if (base) this.mudar({ mudo: !base.mudo });
  }

  roda(delta: number): void {
    const base = this.baseAtual();
    if (!base) return;
    const nivel = nivelDaRoda(base.nivel, delta);
    if (nivel !== null) this.mudar({ nivel });
  }

  private async enviarTudo(): Promise<void> {
    this.enviando = true;
    while (this.proxima) {
      const pedido = this.proxima;
      this.proxima = null;
      try {
        this.destino.respondido(await this.destino.enviar(pedido));
      } catch (e) {
        this.destino.falhou(e);
      }
    }
    this.atual = null;
    this.enviando = false;
    this.destino.mostrar(null);
  }
}

/** The entry with that pid after a change, the others as they were. */
export function aplicarNoMixer(lista: readonly SessaoDeSom[], pid: number, m: MudancaDeVolume): SessaoDeSom[] {
  return lista.map((s) => (s.pid === pid ? { ...s, ...m } : s));
}
