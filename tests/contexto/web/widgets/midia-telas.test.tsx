import { h } from 'preact';
import { act } from 'preact/test-utils';
import { LadrilhoWidget } from '../../../../web/src/ladrilho/LadrilhoWidget';
import type { ItemMenu } from '../../../../web/src/ladrilho/itens';
import type { MidiaAgora } from '../../../../web/src/widgets/midia/logica';
import { assentar, avisar, definicao, idioma, passar, texto, montarCom } from './ajuda';

const config = { idioma: 'pt-BR' as const, widgets: ['midia', 'midia-capa', 'midia-linha'] };

const tile = (id: string) => h(LadrilhoWidget, { widget: definicao(id), config });
const painel = (id: string) => h(definicao(id).Painel!, { leitura: {} as never, opcoes: {}, config });

const faixa = (m: Partial<MidiaAgora> = {}): MidiaAgora => ({
  titulo: 'Canção de teste',
  artista: 'Banda',
  album: 'Disco',
  app: 'VLC',
  tocando: true,
  capa: 'data:image/png;base64,AAAA',
  posicao: 119,
  duracao: 185,
  podeVoltar: false,
  podeAvancar: true,
  ...m,
});

async function clicar(el: Element | null) {
  await act(async () => (el as HTMLElement).click());
  await assentar();
}

let itens: ItemMenu[] = [];
function Menu({ id }: { id: string }) {
  const w = definicao(id);
  itens = w.useAcoesMenu!(config, w);
  return null;
}

describe('media tiles', () => {
  beforeEach(() => {
    // A whole hour: the regular 1.5 s polls fall on the clock's multiples of their period.
    vi.useFakeTimers({ now: Date.parse('2026-12-14T10:00:00Z') });
    idioma('pt-BR');
  });
  afterEach(() => vi.useRealTimers());

  it('shows cover, artist, title and controls; play/pause flips at once and reads again 350 ms later', async () => {
    let atual: MidiaAgora | null = faixa();
    const m = await montarCom(
      {
        midia_agora: () => atual,
        midia_comando: () => {
          atual = faixa({ tocando: false });
          return null;
        },
      },
      tile('midia'),
    );
    const l = m.el.querySelector('.ladrilho.midia')!;
    expect(l.classList.contains('vazio')).toBe(false);
    expect(l.querySelector('img')!.getAttribute('width')).toBe('30');
    expect(texto(l.querySelector('.ladrilho-rotulo'))).toBe('Banda');
    expect(l.querySelector('.midia-titulo')!.getAttribute('title')).toBe('Canção de teste');
    expect(l.querySelector('.midia-ondas:not(.parado)')).not.toBeNull();
    const controles = [...l.querySelectorAll('.controle-ladrilho')];
    expect(controles.map((c) => [c.getAttribute('aria-label'), (c as HTMLButtonElement).disabled])).toEqual([
      ['Anterior', false],
      ['Pausar', false],
      ['Próxima', false],
    ]);
    expect(l.querySelector('.widget-abre')!.getAttribute('aria-label')).toBe('Música, Canção de teste, Banda');
    const leituras = m.ponte.chamadasDe('midia_agora').length;
    await clicar(controles[1]);
    expect(m.ponte.chamadasDe('midia_comando')).toEqual([{ acao: 'alternar' }]);
    expect(l.querySelector('.controle-ladrilho[aria-label="Tocar"]')).not.toBeNull();
    expect(l.querySelector('.midia-ondas:not(.parado)')).toBeNull();
    await passar(349);
    expect(m.ponte.chamadasDe('midia_agora').length).toBe(leituras);
    await passar(1);
    expect(m.ponte.chamadasDe('midia_agora').length).toBe(leituras + 1);
    m.desmontar();
  });

  it('with nothing playing says so, sends the key and reads after 350 ms and 1500 ms', async () => {
    const m = await montarCom({ midia_agora: () => null, midia_comando: () => null }, tile('midia'));
    const l = m.el.querySelector('.ladrilho.midia')!;
    expect(l.classList.contains('vazio')).toBe(true);
    expect(texto(l.querySelector('.midia-titulo'))).toBe('Nada tocando');
    expect(l.querySelector('.ladrilho-rotulo')).toBeNull();
    const leituras = m.ponte.chamadasDe('midia_agora').length;
    await clicar(l.querySelector('.controle-ladrilho[aria-label="Tocar"]'));
    expect(m.ponte.chamadasDe('midia_comando')).toEqual([{ acao: 'alternar' }]);
    await passar(350);
    expect(m.ponte.chamadasDe('midia_agora').length).toBe(leituras + 1);
    await passar(1150);
    expect(m.ponte.chamadasDe('midia_agora')).toHaveLength(leituras + 2);
    m.desmontar();
  });

  it('the cover tile has its play/pause only while something plays', async () => {
    let atual: MidiaAgora | null = faixa();
    const m = await montarCom({ midia_agora: () => atual }, tile('midia-capa'));
    const l = m.el.querySelector('.ladrilho.midia-capa')!;
    expect(l.getAttribute('title')).toBe('Canção de teste · Banda');
    expect(l.querySelector('.widget-abre')!.getAttribute('aria-label')).toBe('Capa do que toca, Canção de teste');
    expect(l.querySelectorAll('.controle-ladrilho')).toHaveLength(1);
    atual = null;
    await avisar(m.ponte, 'midia-mudou');
    expect(m.el.querySelectorAll('.controle-ladrilho')).toHaveLength(0);
    expect(m.el.querySelector('.ladrilho-icone svg')).not.toBeNull();
    m.desmontar();
  });

  it('the timeline tile fills its line to the estimate', async () => {
    vi.setSystemTime(1_000_000);
    const m = await montarCom({ midia_agora: () => faixa({ posicao: 37, duracao: 185 }) }, tile('midia-linha'));
    const linha = () => (m.el.querySelector('.midia-tempo > span') as HTMLElement).style.width;
    expect(linha()).toBe('20%');
    expect(texto(m.el.querySelector('.ladrilho-rotulo'))).toBe('Banda');
    m.desmontar();
    const n = await montarCom({ midia_agora: () => null }, tile('midia-linha'));
    expect(texto(n.el.querySelector('.ladrilho-rotulo'))).toBe('Música');
    expect(n.el.querySelector('.midia-tempo:not(.vazio)')).toBeNull();
    n.desmontar();
  });
});

describe('media panel and menu', () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: Date.parse('2026-12-14T10:00:00Z') });
    idioma('pt-BR');
  });
  afterEach(() => vi.useRealTimers());

  it('shows the item, its position as a meter and the three buttons; the estimate moves and stops at the end', async () => {
    let respostas = 0;
    const m = await montarCom(
      {
        midia_agora: () => {
          respostas++;
          if (respostas > 1) return new Promise(() => {}); // polling stalls
          return faixa();
        },
      },
      painel('midia'),
    );
    expect(texto(m.el.querySelector('.midia-titulo-grande'))).toBe('Canção de teste');
    expect(texto(m.el.querySelector('.midia-artista'))).toBe('Banda');
    expect(texto(m.el.querySelector('.midia-detalhes'))).toBe('Disco · VLC');
    expect(m.el.querySelector('.midia-capa-grande img')!.getAttribute('width')).toBe('88');
    const medidor = () => m.el.querySelector('[role="meter"]')!;
    expect([
      medidor().getAttribute('aria-valuemax'),
      medidor().getAttribute('aria-valuenow'),
      medidor().getAttribute('aria-label'),
    ]).toEqual(['185', '119', 'Posição']);
    expect([...m.el.querySelectorAll('.midia-tempos span')].map(texto)).toEqual(['1:59', '3:05']);
    const botoes = [...m.el.querySelectorAll<HTMLButtonElement>('.midia-botoes button')];
    expect(botoes.map((b) => [b.getAttribute('aria-label'), b.disabled])).toEqual([
      ['Anterior', true],
      ['Pausar', false],
      ['Próxima', false],
    ]);
    await passar(3000);
    expect(medidor().getAttribute('aria-valuenow')).toBe('122');
    await passar(120_000);
    expect(medidor().getAttribute('aria-valuenow')).toBe('185');
    expect([...m.el.querySelectorAll('.midia-tempos span')].map(texto)).toEqual(['3:05', '3:05']);
    m.desmontar();
  });

  it('shows loading before a read, then the placeholder with both skips enabled', async () => {
    const n = await montarCom({ midia_agora: () => new Promise(() => {}) }, painel('midia'));
    expect(texto(n.el.querySelector('.midia-aviso'))).toBe('Carregando…');
    n.desmontar();
    const m = await montarCom({ midia_agora: () => null }, painel('midia-linha'));
    expect(texto(m.el.querySelector('.midia-titulo-grande'))).toBe('Nada tocando');
    expect(m.el.querySelector('[role="meter"]')).toBeNull();
    expect([...m.el.querySelectorAll<HTMLButtonElement>('.midia-botoes button')].map((b) => b.disabled)).toEqual([
      false,
      false,
      false,
    ]);
    m.desmontar();
  });

  it.each([
    ['pt-BR', 'Tocar', 'Nenhum player aberto'],
    ['en', 'Play', 'No player is open'],
  ] as const)(
    '%s: a key no player takes says so in the panel; a player that starts clears it',
    async (lingua, tocar, aviso) => {
      idioma(lingua);
      let tocando: MidiaAgora | null = null;
      const m = await montarCom({ midia_agora: () => tocando, midia_comando: () => null }, painel('midia'));
      const botao = () => m.el.querySelector(`.midia-botoes button[aria-label="${tocar}"]`);
      const mensagem = () => texto(m.el.querySelector('.midia-sem-player'));
      await clicar(botao());
      await passar(1500);
      expect(m.el.querySelector('.midia-sem-player')).toBeNull();
      await passar(1500);
      expect(mensagem()).toBe(aviso);
      expect(m.el.querySelector('.midia-sem-player')!.getAttribute('role')).toBe('status');
      tocando = faixa();
      await clicar(botao());
      await passar(400);
      expect(texto(m.el.querySelector('.midia-titulo-grande'))).toBe('Canção de teste');
      expect(m.el.querySelector('.midia-sem-player')).toBeNull();
      m.desmontar();
    },
  );

  it.each([
    ['midia', 'pt-BR', 'Tocar', 'Nenhum player aberto'],
    ['midia-linha', 'en', 'Play', 'No player is open'],
  ] as const)(
    '%s tile, %s: a key no player takes says so on the tile, in place of the title',
    async (id, lingua, tocar, aviso) => {
      idioma(lingua);
      let tocando: MidiaAgora | null = null;
      const m = await montarCom({ midia_agora: () => tocando, midia_comando: () => null }, tile(id));
      const titulo = () => texto(m.el.querySelector('.midia-titulo'));
      const vazio = titulo();
      await clicar(m.el.querySelector(`button[aria-label="${tocar}"]`));
      await passar(3000);
      expect(titulo()).toBe(aviso);
      expect(m.el.querySelector('.midia-titulo')!.getAttribute('role')).toBe('status');
      tocando = faixa();
      await clicar(m.el.querySelector(`button[aria-label="${tocar}"]`));
      await passar(400);
      expect(titulo()).toBe('Canção de teste');
      expect(titulo()).not.toBe(vazio);
      m.desmontar();
    },
  );

  it('offers previous, play/pause and next in the menu, sent as they are', async () => {
    const m = await montarCom({ midia_agora: () => faixa(), midia_comando: () => null }, h(Menu, { id: 'midia-capa' }));
    expect(itens.map((i) => [i.id, i.icone, i.texto, !!i.desabilitado])).toEqual([
      ['anterior', 'anterior', 'Anterior', true],
      ['alternar-midia', 'pausar', 'Pausar', false],
      ['proxima', 'proxima', 'Próxima', false],
    ]);
    const leituras = m.ponte.chamadasDe('midia_agora').length;
    await act(async () => {
      await itens[1].agir!();
      await itens[2].agir!();
    });
    await passar(400);
    expect(m.ponte.chamadasDe('midia_comando')).toEqual([{ acao: 'alternar' }, { acao: 'proxima' }]);
    expect(itens[1].icone).toBe('pausar');
    expect(m.ponte.chamadasDe('midia_agora').length).toBe(leituras);
    m.desmontar();
  });
});
