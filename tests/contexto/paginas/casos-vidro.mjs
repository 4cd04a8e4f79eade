// The bar's glass drawn by chromium's WebGL2 from a known frame: what the screen shows at a point
// outside the tiles and inside one is the frame's colour there, frosted and tinted as the glass
// does it, with the bar's own solid look gone.
import { inflateSync } from 'node:zlib';

// RGBA rows of an 8-bit, non-interlaced PNG (what a screenshot gives).
function lerPng(png) {
  const largura = png.readUInt32BE(16);
  const altura = png.readUInt32BE(20);
  const tipo = png[25];
  if (png[24] !== 8 || (tipo !== 2 && tipo !== 6) || png[28] !== 0) throw new Error('PNG fora do esperado');
  const canais = tipo === 6 ? 4 : 3;
  const partes = [];
  for (let i = 8; i < png.length;) {
    const n = png.readUInt32BE(i);
    if (png.toString('latin1', i + 4, i + 8) === 'IDAT') partes.push(png.subarray(i + 8, i + 8 + n));
    i += 12 + n;
  }
  const cru = inflateSync(Buffer.concat(partes));
  const linha = largura * canais;
  const px = Buffer.alloc(altura * linha);
  for (let y = 0; y < altura; y++) {
    const filtro = cru[y * (linha + 1)];
    for (let x = 0; x < linha; x++) {
      const v = cru[y * (linha + 1) + 1 + x];
      const a = x >= canais ? px[y * linha + x - canais] : 0;
      const b = y > 0 ? px[(y - 1) * linha + x] : 0;
      const c = x >= canais && y > 0 ? px[(y - 1) * linha + x - canais] : 0;
      const p = a + b - c;
      const pred = [
        0,
        a,
        b,
        Math.floor((a + b) / 2),
        Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c)
          ? a
          : Math.abs(p - b) <= Math.abs(p - c)
            ? b
            : c,
      ][filtro];
      px[y * linha + x] = (v + pred) & 0xff;
    }
  }
  return { cor: (x, y) => [0, 1, 2].map((k) => px[y * linha + x * canais + k]) };
}

// The glass's colour over a uniform background c (0..1 RGB): the frost of a uniform area is that
// area, then the tint; inside a tile the lens adds its light from the top and its curve.
const mistura = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);
const suave = (a, b, x) => {
  const t = Math.min(Math.max((x - a) / (b - a), 0), 1);
  return t * t * (3 - 2 * t);
};
function tingir(c, tinta, dentro) {
  const l = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
  const cinza = [l, l, l];
  if (tinta[0] >= 0.5) {
    const opacidade = (dentro ? 0.84 : 0.86) + (0.96 - (dentro ? 0.84 : 0.86)) * (1 - suave(0.2, 0.82, l));
    return mistura(mistura(cinza, c, 0.16), tinta, opacidade);
  }
  let d = mistura(cinza, c, dentro ? 1.38 : 1.12);
  if (dentro) d = d.map((v) => Math.min(Math.max(v, 0), 1));
  const precisa = suave(0.12, 0.68, l);
  const opacidade = dentro ? 0.68 + 0.28 * precisa : 0.74 + 0.24 * precisa;
  return mistura(d, tinta, tinta[3] * opacidade);
}
function esperadaFora(c, tinta) {
  return tingir(c, tinta, false).map((v) => Math.round(Math.min(Math.max(v, 0), 1) * 255));
}
// At a point of a tile far enough from its edge that no rim shows: d is the signed distance to the
// rounded box, a the height fraction.
function esperadaDentro(c, tinta, d, a) {
  const t = Math.min(Math.max(1 + d / 18, 0), 1);
  return tingir(c, tinta, true)
    .map((v) => (v + (1 - a) * 0.055) * (1 - a * 0.035) + t * t * 0.06)
    .map((v) => Math.round(Math.min(Math.max(v, 0), 1) * 255));
}

const comandos = (tema, esquerda, direita) => `{
  ler_config: () => ({ idioma: 'pt-BR', tema: '${tema}', widgets: ['relogio', 'volume'], vidro: true,
    consentimentoRespondido: true, esconder: 'nunca' }),
  idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }),
  cores_sistema: () => ({ claro: '#005a9e', escuro: '#99ebff', transparencia: true }),
  estado_barra: () => ({ fixados: [], janelas: [] }),
  cartao_aberto: () => ({ geracao: 0, aberto: false, esc: false }),
  faixa_coberta: () => false, vidro_depurar: () => false,
  aplicar_ocultar_barra: () => null, largura_flutuante: () => null, widget_log: () => null,
  volume: () => ({ nivel: 50, mudo: false }), midia_agora: () => null, abrir_painel: () => null,
  // 64 × 8 pixels, BGRX: the left half one colour, the right half another.
  vidro_quadro: ({ versao }) => {
    if (versao !== 0) return new ArrayBuffer(0);
    const b = new ArrayBuffer(16 + 64 * 8 * 4);
    const v = new DataView(b);
    v.setUint32(0, 1, true);
    v.setUint32(8, 64, true);
    v.setUint32(12, 8, true);
    const px = new Uint8Array(b, 16);
    for (let i = 0; i < 64 * 8; i++) {
      const [r, g, bl] = i % 64 < 32 ? ${JSON.stringify(esquerda)} : ${JSON.stringify(direita)};
      px.set([bl, g, r, 255], i * 4);
    }
    return b;
  },
}`;

export default function registrar({ caso, abrir, igual }) {
  for (const [tema, tinta, esquerda, direita] of [
    ['escuro', [0.07, 0.08, 0.1, 0.9], [255, 0, 0], [40, 90, 220]],
    ['claro', [0.98, 0.98, 0.98, 1], [20, 20, 20], [0, 160, 60]],
  ]) {
    caso(`glass drawn by WebGL2 from the frame (${tema} bar)`, async () => {
      const p = await abrir('web/index.html', { comandos: comandos(tema, esquerda, direita) });
      try {
        await p.pagina.waitForSelector('.barra.com-vidro > canvas.vidro', { timeout: 10000 });
        // The tiles' texts and icons would hide the glass under them.
        await p.pagina.addStyleTag({
          content: '.barra .ladrilho *, .barra .iniciar *, .barra .app * { visibility: hidden !important; }',
        });
        await p.pagina.waitForTimeout(300);
        const g = await p.pagina.evaluate(() => {
          const canvas = document.querySelector('canvas.vidro').getBoundingClientRect();
          const caixas = [...document.querySelectorAll('.barra .ladrilho, .barra .iniciar, .barra .app')]
            .map((e) => e.getBoundingClientRect())
            .filter((r) => r.width >= 8 && r.height >= 1);
          const raio = parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--raio-ladrilho')) || 10;
          return {
            canvas: { x: canvas.x, y: canvas.y, w: canvas.width, h: canvas.height },
            caixas: caixas.map((r) => ({ x: r.x, y: r.y, w: r.width, h: r.height })),
            raio,
          };
        });
        if (g.caixas.length === 0) throw new Error('nenhum ladrilho na barra');
        const y = Math.round(g.canvas.y + g.canvas.h / 2);
        const longe = (x) => g.caixas.every((c) => x < c.x - 12 || x > c.x + c.w + 12);
        // Outside the tiles, away from the frame's split (the canvas's middle) by more than the frost's reach.
        const foraEsq = [...Array(Math.floor(g.canvas.w * 0.4)).keys()]
          .map((i) => Math.round(g.canvas.x) + 12 + i)
          .find(longe);
        const foraDir = [...Array(Math.floor(g.canvas.w * 0.4)).keys()]
          .map((i) => Math.round(g.canvas.x + g.canvas.w) - 12 - i)
          .find(longe);
        const tela = lerPng(await p.pagina.screenshot());
        const perto = (atual, esperado, oque) => {
          if (atual.some((v, i) => Math.abs(v - esperado[i]) > 3))
            throw new Error(`${oque}: esperado ${esperado}, veio ${atual}`);
        };
        const c255 = (c) => c.map((v) => v / 255);
        if (foraEsq !== undefined)
          perto(tela.cor(foraEsq, y), esperadaFora(c255(esquerda), tinta), `fora, à esquerda (x=${foraEsq})`);
        if (foraDir !== undefined)
          perto(tela.cor(foraDir, y), esperadaFora(c255(direita), tinta), `fora, à direita (x=${foraDir})`);
        if (foraEsq === undefined && foraDir === undefined) throw new Error('nenhum ponto da barra fora dos ladrilhos');
        // Inside the widest tile wholly on one side of the split, halfway down, 6 px in from its left edge.
        const meio = g.canvas.x + g.canvas.w / 2;
        const ladrilho = g.caixas.filter((c) => c.x + c.w < meio - 12 || c.x > meio + 12).sort((a, b) => b.w - a.w)[0];
        if (ladrilho) {
          const px = Math.round(ladrilho.x + 6);
          const py = Math.round(ladrilho.y + ladrilho.h / 2);
          const cx = px + 0.5 - (ladrilho.x + ladrilho.w / 2);
          const cy = py + 0.5 - (ladrilho.y + ladrilho.h / 2);
          const qx = Math.abs(cx) - ladrilho.w / 2 + g.raio;
          const qy = Math.abs(cy) - ladrilho.h / 2 + g.raio;
          const d = Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - g.raio;
          const a = (py + 0.5 - ladrilho.y) / ladrilho.h;
          const cor = ladrilho.x + ladrilho.w < meio ? esquerda : direita;
          perto(tela.cor(px, py), esperadaDentro(c255(cor), tinta, d, a), `dentro de um ladrilho (${px},${py})`);
        }
        igual(p.erros, [], 'erros da página');
      } finally {
        await p.fechar();
      }
    });
  }
}
