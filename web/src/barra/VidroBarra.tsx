// The frosted glass behind the bar's tiles: the back end's picture of what lies behind the bar,
// blurred and tinted by WebGL2, with a lens under each tile.
import { useEffect, useRef } from 'preact/hooks';
import { registrarFalha } from '../log';
import { invoke, listen } from '../ponte';
import { sombreadorDeFragmentos, sombreadorDeVertices } from './sombreador';
import { SondagemVidro, barraEscura, caixasDoVidro, maximoDeCaixas, tintaDoVidro, type QuadroVidro } from './vidro';

function compilar(gl: WebGL2RenderingContext, tipo: number, fonte: string): WebGLShader | null {
  const s = gl.createShader(tipo);
  if (!s) return null;
  gl.shaderSource(s, fonte);
  gl.compileShader(s);
  if (gl.getShaderParameter(s, gl.COMPILE_STATUS)) return s;
  registrarFalha('vidro', 'sombreador')(gl.getShaderInfoLog(s) ?? 'não compilou');
  return null;
}

function montarPrograma(gl: WebGL2RenderingContext): WebGLProgram | null {
  const v = compilar(gl, gl.VERTEX_SHADER, sombreadorDeVertices);
  const f = compilar(gl, gl.FRAGMENT_SHADER, sombreadorDeFragmentos);
  const p = v && f ? gl.createProgram() : null;
  if (!p || !v || !f) return null;
  gl.attachShader(p, v);
  gl.attachShader(p, f);
  gl.linkProgram(p);
  if (gl.getProgramParameter(p, gl.LINK_STATUS)) return p;
  registrarFalha('vidro', 'programa')(gl.getProgramInfoLog(p) ?? 'não ligou');
  return null;
}

function raioDosLadrilhos(): number {
  const v = parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--raio-ladrilho'));
  return Number.isFinite(v) ? v : 10;
}

interface Pincel {
  gl: WebGL2RenderingContext;
  textura: WebGLTexture | null;
  u: (nome: string) => WebGLUniformLocation | null;
}

/** The WebGL2 state the glass draws with, or null where the page has no WebGL2 or the shaders fail. */
function prepararPincel(canvas: HTMLCanvasElement): Pincel | null {
  const gl = canvas.getContext('webgl2', { antialias: false, alpha: false });
  const programa = gl ? montarPrograma(gl) : null;
  if (!gl || !programa) return null;
  gl.useProgram(programa);
  const vertices = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, vertices);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  const aPos = gl.getAttribLocation(programa, 'a_pos');
  gl.enableVertexAttribArray(aPos);
  gl.vertexAttribPointer(aPos, 2, gl.FLOAT, false, 0, 0);
  const textura = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, textura);
  for (const [k, v] of [
    [gl.TEXTURE_MIN_FILTER, gl.LINEAR],
    [gl.TEXTURE_MAG_FILTER, gl.LINEAR],
    [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE],
    [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE],
  ] as const)
    gl.texParameteri(gl.TEXTURE_2D, k, v);
  const u = (nome: string) => gl.getUniformLocation(programa, nome);
  gl.uniform1i(u('u_fundo'), 0);
  return { gl, textura, u };
}

/**
 * Draws the last picture under the tiles, at most once a frame and only when the size, the tiles or
 * the tint changed. WebGL comes with the first picture: the bar's first paint doesn't wait for it,
 * and where no picture comes (no compositing manager) none is made.
 */
class DesenhoDoVidro {
  private pincel: Pincel | null = null;
  private semWebgl = false;
  private temQuadro = false;
  private quadroNovo = false;
  private ultimo = '';
  private ultimaFoto = 0;
  private pedido = 0;
  private readonly prefereEscuro = window.matchMedia?.('(prefers-color-scheme: dark)');
  depurar = false;

  constructor(
    private readonly canvas: HTMLCanvasElement,
    private readonly pai: HTMLElement,
  ) {}

  /** Readies WebGL for an active glass; false where the page can't draw it. */
  ativar(ativo: boolean): boolean {
    if (ativo && !this.pincel && !this.semWebgl) {
      this.pincel = prepararPincel(this.canvas);
      this.semWebgl = !this.pincel;
    }
    const pode = ativo && this.pincel !== null;
    if (!pode) this.temQuadro = false;
    return pode;
  }

  carregar(q: QuadroVidro): void {
    if (!this.pincel) return;
    const { gl, textura } = this.pincel;
    gl.bindTexture(gl.TEXTURE_2D, textura);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, q.largura, q.altura, 0, gl.RGBA, gl.UNSIGNED_BYTE, q.pixels);
    this.temQuadro = true;
    this.quadroNovo = true;
    this.desenhar();
  }

  readonly redesenhar = (): void => {
    // Without a frame (the glass off or given up) there is nothing to draw: no frame is asked for.
    if (this.pedido || !this.temQuadro) return;
    this.pedido = requestAnimationFrame(() => {
      this.pedido = 0;
      this.desenhar();
    });
  };

  cancelar(): void {
    if (this.pedido) cancelAnimationFrame(this.pedido);
  }

  private desenhar(): void {
    if (!this.temQuadro || !this.pincel) return;
    const { gl, u } = this.pincel;
    const { canvas } = this;
    const dpr = window.devicePixelRatio || 1;
    const largura = Math.round(canvas.clientWidth * dpr);
    const altura = Math.round(canvas.clientHeight * dpr);
    const rc = canvas.getBoundingClientRect();
    const elementos = [...this.pai.querySelectorAll('.ladrilho, .iniciar, .barra .app')].map((e) =>
      e.getBoundingClientRect(),
    );
    const caixas = caixasDoVidro(rc, elementos, dpr).map((c) => c.map(Math.round) as unknown as readonly number[]);
    const tinta = tintaDoVidro(
      barraEscura(document.documentElement.getAttribute('data-tema'), this.prefereEscuro?.matches === true),
    );
    const chave = JSON.stringify([largura, altura, caixas, tinta[0]]);
    if (chave === this.ultimo && !this.quadroNovo) return;
    this.ultimo = chave;
    this.quadroNovo = false;
    if (canvas.width !== largura || canvas.height !== altura) {
      canvas.width = largura;
      canvas.height = altura;
    }
    gl.viewport(0, 0, largura, altura);
    const dados = new Float32Array(maximoDeCaixas * 4);
    caixas.forEach((c, i) => dados.set(c, i * 4));
    gl.uniform2f(u('u_tam'), largura, altura);
    gl.uniform4fv(u('u_caixas'), dados);
    gl.uniform1i(u('u_n'), caixas.length);
    gl.uniform1f(u('u_raio'), raioDosLadrilhos() * dpr);
    gl.uniform4f(u('u_tinta'), tinta[0], tinta[1], tinta[2], tinta[3]);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    if (this.depurar && Date.now() - this.ultimaFoto >= 3000) {
      this.ultimaFoto = Date.now();
      const png = canvas.toDataURL('image/png').replace(/^data:image\/png;base64,/, '');
      invoke('vidro_foto', { pngBase64: png }).catch(registrarFalha('vidro', 'vidro_foto'));
    }
  }
}

/** What makes the glass draw again or poll again: the tiles, the bar's size and scroll, the compositor, the transparency setting. */
function observarBarra(canvas: HTMLCanvasElement, pai: HTMLElement, sondagem: SondagemVidro, redesenhar: () => void) {
  // A compositing manager started or quit: the only wake-up of a polling that gave up.
  const pararComposicao = listen('composicao-mudou', (p) => sondagem.composicaoMudou(p.ativa));
  const transparencia = new MutationObserver(() => sondagem.transparenciaMudou());
  transparencia.observe(document.documentElement, { attributes: true, attributeFilter: ['data-transparencia'] });
  const subarvore = new MutationObserver(redesenhar);
  subarvore.observe(pai, {
    childList: true,
    subtree: true,
    characterData: true,
    attributes: true,
    attributeFilter: ['class'],
  });
  const tamanho = new ResizeObserver(redesenhar);
  tamanho.observe(pai);
  const rolar = () => {
    canvas.style.transform = `translate(${pai.scrollLeft}px, ${pai.scrollTop}px)`;
    redesenhar();
  };
  pai.addEventListener('scroll', rolar);
  window.addEventListener('barra-mexeu', redesenhar);
  return () => {
    pararComposicao();
    transparencia.disconnect();
    subarvore.disconnect();
    tamanho.disconnect();
    pai.removeEventListener('scroll', rolar);
    window.removeEventListener('barra-mexeu', redesenhar);
  };
}

export function VidroBarra({ aoAtivo }: { aoAtivo: (ativo: boolean) => void }) {
  const ref = useRef<HTMLCanvasElement>(null);
  const avisar = useRef(aoAtivo);
  avisar.current = aoAtivo;

  useEffect(() => {
    const canvas = ref.current;
    const pai = canvas?.parentElement;
    if (!canvas || !pai || typeof WebGL2RenderingContext === 'undefined') {
      avisar.current(false);
      return;
    }
    const desenho = new DesenhoDoVidro(canvas, pai);
    const sondagem = new SondagemVidro({
      pedir: (versao) => invoke('vidro_quadro', { versao }),
      transparencia: () => document.documentElement.getAttribute('data-transparencia') !== 'nao',
      agora: () => performance.now(),
      esperar: (f, ms) => {
        const t = setTimeout(f, ms);
        return () => clearTimeout(t);
      },
      aoQuadro: (q) => desenho.carregar(q),
      aoAtivo: (ativo) => {
        const pode = desenho.ativar(ativo);
        if (ativo && !pode) sondagem.encerrar();
        avisar.current(pode);
      },
      aoFalhar: registrarFalha('vidro', 'vidro_quadro'),
    });
    sondagem.iniciar();
    invoke('vidro_depurar').then(
      (d) => {
        desenho.depurar = d === true;
      },
      registrarFalha('vidro', 'vidro_depurar'),
    );
    const pararObservacao = observarBarra(canvas, pai, sondagem, desenho.redesenhar);
    return () => {
      sondagem.encerrar();
      pararObservacao();
      desenho.cancelar();
    };
  }, []);

  return <canvas class="vidro" ref={ref} aria-hidden="true" />;
}
