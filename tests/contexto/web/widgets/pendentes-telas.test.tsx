// The tiles that poll a back-end command never leave a gap on the bar while their data is on the
// way: before the first answer they show a loading tile, mounted again (a new language, leaving
// edit mode) they show their last answer at once, and a read that fails before any answer says so.
import { h } from 'preact';
import type { Tratador } from '../../../../web/src/ponte/falsa';
import { definicao, idioma, montar, passar, texto } from './ajuda';

const medidas = {
  cpu: 12.5,
  memoria: 31.25,
  memoriaUsada: 2 * 1024 ** 3,
  memoriaTotal: 8 * 1024 ** 3,
  baixando: 1536,
  enviando: 300,
  historico: [],
  historicoRecebido: [],
  historicoEnviado: [],
  bateria: null,
};
const bateria = { pct: 64, carregando: false, naTomada: false, minutos: 95, economia: false };
const midia = {
  titulo: 'Canção',
  artista: 'Artista',
  album: '',
  app: 'Reprodutor',
  tocando: true,
  capa: null,
  posicao: 10,
  duracao: 200,
  podeVoltar: true,
  podeAvancar: true,
};
const conexoes = { wifi: true, bluetooth: false, rede: { tipo: 'wifi', nome: 'Casa', sinal: 4, internet: true } };

// Each tile with the command it polls and one answer of it.
const casos: [id: string, comando: string, resposta: unknown][] = [
  ['desempenho', 'medidas', medidas],
  ['cpu-grafico', 'medidas', medidas],
  ['rede-grafico', 'medidas', medidas],
  ['bateria', 'bateria', bateria],
  ['bateria-anel', 'bateria', bateria],
  ['bateria-medidor', 'bateria', bateria],
  ['bateria-pontos', 'bateria', bateria],
  ['economia', 'bateria', bateria],
  ['volume', 'volume', { nivel: 40, mudo: false }],
  ['microfone', 'volume', { nivel: 70, mudo: false }],
  ['mixer', 'mixer', [{ pid: 7, nome: 'Reprodutor', icone: null, nivel: 50, mudo: false }]],
  ['midia', 'midia_agora', midia],
  ['midia-capa', 'midia_agora', midia],
  ['midia-linha', 'midia_agora', midia],
  ['brilho', 'brilho', 55],
  ['lixeira', 'lixeira', { itens: 3, bytes: 5 * 1024 ** 2 }],
  ['tempo-de-tela', 'tempo_de_tela', { total: 3600, apps: [], dias: [], horas: [], horaAgora: 10 }],
  ['tema', 'tema_windows', { escuro: true, sistemaEscuro: true }],
  ['camera', 'camera', false],
  ['teclado', 'teclado', 'pt-BR'],
  ['recentes', 'recentes', [{ nome: 'relatorio.odt', quando: 0 }]],
  ['acordado', 'manter_acordado', true],
  ['temperatura', 'temperatura', 61],
  ['discos', 'discos', [{ letra: '/', nome: '', livre: 10 * 1024 ** 3, total: 50 * 1024 ** 3 }]],
  ['conexoes', 'conexoes', conexoes],
  ['wifi', 'conexoes', conexoes],
  ['bluetooth', 'conexoes', conexoes],
  ['modo-aviao', 'modo_aviao', false],
  ['notificacoes', 'notificacoes', { estado: 'permitido', lista: [] }],
];

const nunca: Tratador = () => new Promise(() => {});

function mostrar(id: string, comando: string, tratador: Tratador) {
  const w = definicao(id);
  return montar(
    h(w.Compacto, { leitura: {} as never, opcoes: { ...w.opcoesPadrao }, config: {} }),
    {},
    {
      [comando]: tratador,
    },
  );
}

beforeEach(() => {
  vi.useFakeTimers({ now: Date.parse('2026-12-14T10:00:00Z') });
  idioma('pt-BR');
});
afterEach(() => vi.useRealTimers());

describe('a polled tile while its data is pending', () => {
  it.each(casos)('%s: loading, then its answer, and that answer again when mounted anew', async (id, comando, r) => {
    const pendente = await mostrar(id, comando, nunca);
    expect(texto(pendente.el.querySelector('.ladrilho-carregando .ladrilho-valor'))).toBe('…');
    pendente.desmontar();

    const lido = await mostrar(id, comando, () => structuredClone(r));
    await passar(0);
    const mostrado = texto(lido.el);
    expect(lido.el.querySelector('.ladrilho-carregando')).toBeNull();
    expect(lido.el.innerHTML).not.toBe('');
    lido.desmontar();

    // The next answer never comes: the tile keeps what it showed.
    const denovo = await mostrar(id, comando, nunca);
    expect(denovo.el.querySelector('.ladrilho-carregando')).toBeNull();
    expect(texto(denovo.el)).toBe(mostrado);
    denovo.desmontar();
  });

  it.each(casos)('%s: a read that fails before any answer says so, with the reason', async (id, comando) => {
    const m = await mostrar(id, comando, () => Promise.reject(new Error('serviço fora do ar')));
    await passar(0);
    const tile = m.el.querySelector('.ladrilho-indisponivel');
    expect(texto(tile)).toContain('Sem leitura');
    expect(tile!.getAttribute('title')).toBe('serviço fora do ar');
    m.desmontar();
  });
});
