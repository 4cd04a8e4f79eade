import { h } from 'preact';
import { act } from 'preact/test-utils';
import { LadrilhoWidget } from '../../../../web/src/ladrilho/LadrilhoWidget';
import type { EstadoNotificacoes } from '../../../../web/src/widgets/notificacoes/logica';
import { assentar, definicao, idioma, texto, montarCom } from './ajuda';
import { doSistema } from '../../../../web/src/idioma/textos/sistema';

const config = { idioma: 'pt-BR' as const, widgets: ['notificacoes', 'whatsapp'] };

const tile = (id: string) => h(LadrilhoWidget, { widget: definicao(id), config });
const painel = (id: string) => h(definicao(id).Painel!, { leitura: {} as never, opcoes: {}, config });
const vazio = (estado: EstadoNotificacoes['estado']): EstadoNotificacoes => ({ estado, lista: [] });

describe('notification widgets', () => {
  beforeEach(() => idioma('pt-BR'));

  it('without access (this system) the tiles and panels show their no-access views', async () => {
    const m = await montarCom(
      { notificacoes: () => vazio('indisponivel') },
      h('div', null, tile('notificacoes'), tile('whatsapp'), painel('whatsapp')),
    );
    const tiles = [...m.el.querySelectorAll('.ladrilho-indisponivel')];
    expect(tiles.map((t) => texto(t.querySelector('.ladrilho-valor')))).toEqual([
      doSistema('notificacoes.soInstaladoCurto', 'pt'),
      doSistema('notificacoes.soInstaladoCurto', 'pt'),
    ]);
    expect(texto(m.el.querySelector('.notificacoes-aviso'))).toContain(doSistema('notificacoes.soInstalado', 'pt'));
    expect(m.ponte.chamadasDe('notificacoes').every((a) => a.pedir === undefined)).toBe(true);
    expect(
      m.ponte
        .chamadasDe('notificacoes')
        .map((a) => a.widget)
        .sort(),
    ).toEqual(['notificacoes', 'whatsapp', 'whatsapp']);
    m.desmontar();

    idioma('en');
    const n = await montarCom(
      { notificacoes: () => vazio('negado') },
      h('div', null, tile('notificacoes'), painel('notificacoes')),
    );
    expect(texto(n.el.querySelector('.ladrilho-indisponivel .ladrilho-valor'))).toBe('Allow');
    expect(texto(n.el.querySelector('.notificacoes-aviso'))).toBe(
      'Notification access is denied. Allow it in Settings → Privacy → Notifications.',
    );
    n.desmontar();
  });

  it('only the panel button asks for access, and its reply replaces the state', async () => {
    const m = await montarCom(
      { notificacoes: (a) => (a.pedir ? { estado: 'permitido', lista: [] } : vazio('pendente')) },
      h('div', null, tile('notificacoes'), painel('notificacoes')),
    );
    expect(m.ponte.chamadasDe('notificacoes').some((a) => a.pedir)).toBe(false);
    const botao = m.el.querySelector('.notificacoes-pedir button')!;
    expect(texto(botao)).toBe('Permitir');
    await act(async () => (botao as HTMLElement).click());
    await assentar();
    expect(m.ponte.chamadasDe('notificacoes').filter((a) => a.pedir)).toEqual([
      { widget: 'notificacoes', pedir: true },
    ]);
    expect(texto(m.el.querySelector('.notificacoes-vazio'))).toBe('Nenhuma notificação.');
    m.desmontar();
  });

  it('allowed: counts on the tile and the list with app, time and text', async () => {
    const lista = [
      { app: 'WhatsApp', titulo: 'Ana', texto: 'oi', quando: Date.parse('2026-12-14T13:05:00Z') },
      { app: 'WhatsApp', titulo: '', texto: '', quando: Date.parse('2026-12-14T12:00:00Z') },
    ];
    const m = await montarCom(
      {
        notificacoes: (a) =>
          a.widget === 'whatsapp' ? { estado: 'permitido', lista } : { estado: 'permitido', lista: [] },
      },
      h('div', null, tile('whatsapp'), tile('notificacoes'), painel('whatsapp')),
    );
    const valores = [...m.el.querySelectorAll('.ladrilho .ladrilho-valor')].map((v) => texto(v));
    expect(valores).toEqual(['2 avisos', 'Nada novo']);
    const itens = [...m.el.querySelectorAll('.notificacoes-item')];
    expect(texto(itens[0].querySelector('.notificacoes-titulo'))).toBe('Ana');
    expect(texto(itens[0].querySelector('.notificacoes-detalhe'))).toMatch(/^WhatsApp · \d{2}:\d{2} · oi$/);
    expect(texto(itens[1].querySelector('.notificacoes-titulo'))).toBe('WhatsApp');
    m.desmontar();
  });
});
