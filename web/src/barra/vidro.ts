// The glass behind the bar: reading the back end's frames, the polling with its back-off, and the
// boxes and tint the canvas draws with. No WebGL or bridge here, so the rules test without either.

export interface QuadroVidro {
  versao: number;
  largura: number;
  altura: number;
  /** largura × altura × 4 bytes: blue, green, red, unused; rows top to bottom. */
  pixels: Uint8Array;
}

/** A reply of `vidro_quadro`: 8 bytes of version, 4 of width, 4 of height (little-endian), then the pixels. */
export function lerQuadro(b: ArrayBuffer): QuadroVidro | null {
  if (b.byteLength <= 16) return null;
  const v = new DataView(b);
  const largura = v.getUint32(8, true);
  const altura = v.getUint32(12, true);
  if (b.byteLength - 16 < largura * altura * 4) return null;
  return {
    versao: Number(v.getBigUint64(0, true)),
    largura,
    altura,
    pixels: new Uint8Array(b, 16, largura * altura * 4),
  };
}

export const intervaloRapido = 125;
export const intervaloMaximo = 1000;
export const desistirSemQuadro = 2500;

export interface DepsSondagem {
  pedir: (versao: number) => Promise<ArrayBuffer>;
  /** False while the page's `data-transparencia` says "nao". */
  transparencia: () => boolean;
  agora: () => number;
  esperar: (f: () => void, ms: number) => () => void;
  aoQuadro: (q: QuadroVidro) => void;
  aoAtivo: (ativo: boolean) => void;
  aoFalhar: (e: unknown) => void;
}

/**
 * One request at a time. A new frame polls again after 125 ms; an empty reply after a frame doubles
 * the interval up to 1 s; no frame within 2.5 s, or a failure before the first, gives the glass up.
 * Transparency turned off stops the polling, and turned back on starts it again. The back end says
 * when a compositing manager starts (polling starts again, given up or not) or quits (the glass goes).
 */
export class SondagemVidro {
  private versao = 0;
  private temQuadro = false;
  private intervalo = intervaloRapido;
  private inicio = 0;
  private parada: 'nao' | 'transparencia' | 'desistiu' | 'fim' = 'nao';
  private emVoo = false;
  private cancelar: (() => void) | null = null;

  constructor(private readonly d: DepsSondagem) {}

  iniciar(): void {
    this.inicio = this.d.agora();
    this.consultar();
  }

  /** The page's transparency attribute changed. */
  transparenciaMudou(): void {
    if (this.parada === 'transparencia' && this.d.transparencia()) {
      this.recomecar();
    } else if (this.parada === 'nao' && !this.d.transparencia()) {
      this.cancelar?.();
      this.cancelar = null;
      this.parar('transparencia');
    }
  }

  /** A compositing manager started (frames can come) or quit (none will). */
  composicaoMudou(ativa: boolean): void {
    if (ativa && this.parada === 'desistiu') {
      this.recomecar();
    } else if (ativa && this.parada === 'nao' && !this.temQuadro) {
      // Still waiting for the first frame: the 2.5 s count restarts from the arrival.
      this.inicio = this.d.agora();
    } else if (!ativa && this.parada === 'nao') {
      this.cancelar?.();
      this.cancelar = null;
      this.temQuadro = false;
      this.parar('desistiu');
    }
  }

  /** Starts over: the current frame comes again and the 2.5 s count restarts. */
  private recomecar(): void {
    this.parada = 'nao';
    this.versao = 0;
    this.temQuadro = false;
    this.intervalo = intervaloRapido;
    this.iniciar();
  }

  encerrar(): void {
    this.cancelar?.();
    this.cancelar = null;
    this.parada = 'fim';
  }

  private parar(motivo: 'transparencia' | 'desistiu'): void {
    this.parada = motivo;
    this.d.aoAtivo(false);
  }

  private depois(ms: number): void {
    this.cancelar = this.d.esperar(() => {
      this.cancelar = null;
      this.consultar();
    }, ms);
  }

  private consultar(): void {
    if (this.parada !== 'nao' || this.emVoo) return;
    if (!this.d.transparencia()) {
      this.parar('transparencia');
      return;
    }
    this.emVoo = true;
    this.d.pedir(this.versao).then(
      (b) => {
        this.emVoo = false;
        if (this.parada !== 'nao') return;
        const q = lerQuadro(b);
        if (q) {
          this.versao = q.versao;
          this.intervalo = intervaloRapido;
          if (!this.temQuadro) this.d.aoAtivo(true);
          this.temQuadro = true;
          this.d.aoQuadro(q);
          this.depois(intervaloRapido);
        } else if (this.temQuadro) {
          this.intervalo = Math.min(this.intervalo * 2, intervaloMaximo);
          this.depois(this.intervalo);
        } else if (this.d.agora() - this.inicio >= desistirSemQuadro) {
          this.parar('desistiu');
        } else {
          this.depois(intervaloRapido);
        }
      },
      (e: unknown) => {
        this.emVoo = false;
        if (this.parada !== 'nao') return;
        this.d.aoFalhar(e);
        if (!this.temQuadro) {
          this.parar('desistiu');
          return;
        }
        this.intervalo = Math.min(this.intervalo * 2, intervaloMaximo);
        this.depois(this.intervalo);
      },
    );
  }
}

export type Caixa = readonly [x: number, y: number, largura: number, altura: number];
export const maximoDeCaixas = 48;

/** The tiles' boxes in canvas pixels: clipped to the canvas across, dropped when too small or sticking out. */
export function caixasDoVidro(canvas: DOMRect, elementos: readonly DOMRect[], dpr: number): Caixa[] {
  const caixas: Caixa[] = [];
  for (const r of elementos) {
    if (caixas.length >= maximoDeCaixas) break;
    const esquerda = Math.max(r.left, canvas.left);
    const direita = Math.min(r.right, canvas.right);
    if (direita - esquerda < 8 || r.height < 1) continue;
    if (r.top < canvas.top - 1 || r.bottom > canvas.bottom + 1) continue;
    caixas.push([
      (esquerda - canvas.left) * dpr,
      (r.top - canvas.top) * dpr,
      (direita - esquerda) * dpr,
      r.height * dpr,
    ]);
  }
  return caixas;
}

/** The page is dark: its theme says so, or it follows the system and the system prefers dark. */
export function barraEscura(dataTema: string | null, sistemaPrefereEscuro: boolean): boolean {
  return dataTema === 'escuro' || (dataTema !== 'claro' && sistemaPrefereEscuro);
}

export function tintaDoVidro(escura: boolean): readonly [number, number, number, number] {
  return escura ? [0.07, 0.08, 0.1, 0.9] : [0.98, 0.98, 0.98, 1];
}
