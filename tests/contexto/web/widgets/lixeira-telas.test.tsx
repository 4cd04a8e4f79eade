// The Trash tile, panel and menu over a fake back end, in both languages.
import { h } from 'preact';
import { act } from 'preact/test-utils';
import type { ItemMenu } from '../../../../web/src/ladrilho/itens';
import { tamanhoDaLixeira } from '../../../../web/src/widgets/lixeira/logica';
import { assentar, definicao, idioma, texto, montarCom } from './ajuda';
import { doSistema } from '../../../../web/src/idioma/textos/sistema';

const config = { idioma: 'pt-BR' as const, widgets: ['lixeira'] };
const props = { leitura: {} as never, opcoes: {}, config };

async function clicar(el: Element | null | undefined) {
  await act(async () => (el as HTMLElement).click());
  await assentar();
}

const botoes = (el: HTMLElement) => [...el.querySelectorAll('button')];

beforeEach(() => {
  vi.useFakeTimers({ now: Date.parse('2026-12-14T10:00:00Z') });
  idioma('pt-BR');
});
afterEach(() => vi.useRealTimers());

describe('lixeira', () => {
  it.each([
    [1610612736, 'pt-BR', '1,5 GB'],
    [1610612736, 'en-US', '1.5 GB'],
    [1024 ** 3, 'pt-BR', '1,0 GB'],
    [524288000, 'pt-BR', '500 MB'],
    [1024 ** 3 - 1, 'en-US', '1,024 MB'],
    [0, 'pt-BR', '0 MB'],
  ])('%d bytes in %s read %s', (bytes, formato, esperado) => {
    expect(tamanhoDaLixeira(bytes, formato)).toBe(esperado);
  });

  it('tile shows the size or Vazia, and says a trash it could not read has no reading', async () => {
    const m = await montarCom(
      { lixeira: () => ({ itens: 1, bytes: 1610612736 }) },
      h(definicao('lixeira').Compacto, props),
    );
    expect(texto(m.el)).toContain('1,5 GB');
    m.desmontar();
    const vazia = await montarCom({ lixeira: () => ({ itens: 0, bytes: 0 }) }, h(definicao('lixeira').Compacto, props));
    expect(texto(vazia.el)).toContain('Vazia');
    vazia.desmontar();
    const nada = await montarCom({ lixeira: () => null }, h(definicao('lixeira').Compacto, props));
    expect(texto(nada.el.querySelector('.ladrilho-indisponivel .ladrilho-valor'))).toBe('Sem leitura');
    nada.desmontar();
  });

  it('panel empties only after the confirmation; cancel empties nothing', async () => {
    let conteudo = { itens: 1, bytes: 1610612736 };
    const m = await montarCom(
      {
        lixeira: (a) => {
          if (a.esvaziar === true) conteudo = { itens: 0, bytes: 0 };
          return conteudo;
        },
        acao_windows: () => null,
      },
      h(definicao('lixeira').Painel!, props),
    );
    expect(texto(m.el)).toContain('1 item · 1,5 GB');
    expect(botoes(m.el).map((b) => b.textContent)).toEqual(['Abrir', 'Esvaziar']);
    await clicar(botoes(m.el)[0]);
    expect(m.ponte.chamadasDe('acao_windows')).toEqual([{ qual: 'lixeira' }]);

    await clicar(botoes(m.el)[1]);
    expect(botoes(m.el).map((b) => b.textContent)).toEqual(['Apagar 1 item de vez', 'Cancelar']);
    await clicar(botoes(m.el)[1]);
    expect(botoes(m.el).map((b) => b.textContent)).toEqual(['Abrir', 'Esvaziar']);
    expect(m.ponte.chamadasDe('lixeira').filter((a) => a.esvaziar)).toEqual([]);

    await clicar(botoes(m.el)[1]);
    await clicar(botoes(m.el)[0]);
    expect(m.ponte.chamadasDe('lixeira').filter((a) => a.esvaziar)).toEqual([{ esvaziar: true }]);
    expect(texto(m.el)).toContain('0 itens · 0 MB');
    expect(botoes(m.el)[1].disabled).toBe(true);
    m.desmontar();
  });

  it('panel and menu in English', async () => {
    idioma('en');
    const m = await montarCom(
      { lixeira: () => ({ itens: 3, bytes: 524288000 }) },
      h(definicao('lixeira').Painel!, props),
    );
    expect(texto(m.el)).toContain('3 items · 500 MB');
    await clicar(botoes(m.el)[1]);
    expect(botoes(m.el)[0].textContent).toBe('Delete 3 items for good');
    m.desmontar();
    let itens: ItemMenu[] = [];
    function Menu() {
      const w = definicao('lixeira');
      itens = w.useAcoesMenu!(config, w);
      return null;
    }
    const menu = await montarCom({ acao_windows: () => null }, h(Menu, {}));
    expect(itens.map((i) => [i.id, i.texto])).toEqual([
      ['abrir-lixeira', doSistema('menu.widget.abrirNoExplorador', 'en')],
    ]);
    menu.desmontar();
  });
});
