import { h } from 'preact';
import { act } from 'preact/test-utils';
import { cortarTema, fotosDoServico, urlDaBusca, type Foto } from '../../../../web/src/widgets/papel/logica';
import { PainelPapel } from '../../../../web/src/widgets/papel/vistas';
import { assentar, definicao, digitar, idioma, montar, texto, montarCom } from './ajuda';

const config = { idioma: 'pt-BR' as const, widgets: ['papel-de-parede'] };

const servico = [
  {
    id: 'a1',
    urls: { small: 'https://images.unsplash.com/a1-p', full: 'https://images.unsplash.com/a1' },
    links: { download_location: 'https://api.unsplash.com/photos/a1/download' },
    user: { name: 'Ana Lima', links: { html: 'https://unsplash.com/@ana' } },
    alt_description: ' praia ao pôr do sol ',
  },
  {
    id: 'b2',
    urls: { small: 'https://images.unsplash.com/b2-p', full: 'https://images.unsplash.com/b2' },
    links: {},
    user: { name: 'Bo' },
    alt_description: null,
  },
];
const fotos: Foto[] = fotosDoServico(servico);

describe('wallpaper search address', () => {
  it.each([
    ['', 'nature'],
    ['   ', 'nature'],
    ['cidade & mar', 'cidade%20%26%20mar'],
    ['a'.repeat(80), 'a'.repeat(60)],
    // 59 letters and an emoji: the cut falls after the whole emoji, never inside it.
    ['a'.repeat(59) + '🌊🌊', 'a'.repeat(59) + encodeURIComponent('🌊')],
  ])('theme %j', (tema, query) => {
    expect(urlDaBusca(tema)).toBe(
      `https://api.unsplash.com/photos/random?count=8&orientation=landscape&content_filter=high&query=${query}`,
    );
  });
  it('cuts by code points and reads the records', () => {
    expect(Array.from(cortarTema('😀'.repeat(70))).length).toBe(60);
    expect(fotos[1]).toEqual({
      id: 'b2',
      miniatura: 'https://images.unsplash.com/b2-p',
      grande: 'https://images.unsplash.com/b2',
      download: '',
      autor: 'Bo',
      descricao: '',
      perfil: '',
    });
    expect(fotosDoServico({ errors: ['x'] })).toEqual([]);
  });
});

describe('wallpaper widget', () => {
  beforeEach(() => idioma('pt-BR'));
  const props = { opcoes: {}, config, leitura: null as never };
  const resposta = (corpo: unknown) => ({ corpo: JSON.stringify(corpo), obtidoEm: 1, antigo: false, erro: null });

  it('without a key: the connect tile, and the key form with the theme saves under the connector and fetches', async () => {
    let existe = false;
    const w = definicao('papel-de-parede');
    expect([w.semCabecalho, w.marcaMenu, w.tamanhoPainel]).toEqual([true, 'unsplash', { largura: 500, altura: 420 }]);
    const m = await montar(
      h('div', null, h('div', { class: 'ladrilho-teste' }, h(w.Compacto, props)), h(w.Painel!, props)),
      config,
      {
        segredo_existe: () => existe,
        segredo_definir: () => {
          existe = true;
          return null;
        },
        widget_http: () => resposta(servico),
      },
    );
    expect(m.el.querySelector('.ladrilho-teste .conectar-ladrilho')).not.toBeNull();
    expect(m.ponte.chamadasDe('widget_http')).toEqual([]);
    const form = m.el.querySelector('.servico-painel[data-servico="unsplash"] form.conectar')!;
    expect(texto(form)).toContain('Crie um app gratuito em unsplash.com/developers e copie a Access Key dele.');
    expect(texto(form)).toContain('Tema das fotos');
    const tema = form.querySelector<HTMLInputElement>('input[name="tema"]')!;
    expect(tema.value).toBe('natureza');
    await digitar(form.querySelector<HTMLInputElement>('input[name="chave"]')!, 'chave-de-acesso');
    await digitar(tema, 'montanha 🏔️');
    await act(async () => {
      form.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
    });
    await assentar();
    await assentar();
    expect(m.ponte.chamadasDe('segredo_definir')).toEqual([
      { widget: 'unsplash', nome: 'chave', valor: 'chave-de-acesso' },
    ]);
    // The search carries the theme, goes to the service's API host only and names the key by its slot.
    const busca = m.ponte.chamadasDe('widget_http')[0];
    expect(busca).toMatchObject({ widget: 'unsplash', segredo: 'chave', validadeSeg: 3600 });
    expect(busca.url).toBe(urlDaBusca('montanha 🏔️'));
    expect(m.opcoesSalvas('unsplash').at(-1)).toMatchObject({ tema: 'montanha 🏔️' });
    expect(texto(m.el.querySelector('.ladrilho-teste .ladrilho-valor'))).toBe('2 fotos');
    expect(m.el.querySelectorAll('.servico-painel .papel-foto')).toHaveLength(2);
    expect(m.el.querySelector('.servico-painel .oauth-rodape')).not.toBeNull();
    m.desmontar();
  });

  it('a refused search shows the warning tile and the failure in the panel, in English', async () => {
    idioma('en');
    const m = await montar(
      h(
        'div',
        null,
        h('div', { class: 'ladrilho-teste' }, h(definicao('papel-de-parede').Compacto, props)),
        h(definicao('papel-de-parede').Painel!, props),
      ),
      config,
      {
        segredo_existe: () => true,
        widget_http: () => Promise.reject('HTTP 401'),
      },
    );
    expect(m.el.querySelector('.ladrilho-teste .conectar-ladrilho')).toBeNull();
    expect(m.el.querySelector('.ladrilho-teste .conta-em-aviso')).not.toBeNull();
    expect(texto(m.el.querySelector('.servico-painel .conexao-falha'))).not.toBe('');
    expect(texto(m.el.querySelector('.servico-painel'))).toContain('Wallpaper');
    expect(m.el.querySelector('.servico-painel .papel-grade')).toBeNull();
    m.desmontar();
  });

  it('panel: previews, applying with the download notice, the credit link and a refusal text', async () => {
    let recusar = false;
    const m = await montarCom(
      {
        papel_miniatura: (a) =>
          a.url === 'https://images.unsplash.com/a1-p'
            ? 'data:image/jpeg;base64,AAAA'
            : Promise.reject('sem conexão (x)'),
        papel_aplicar: () => (recusar ? Promise.reject('imagem fora do Unsplash') : null),
        widget_http: () => Promise.reject('sem conexão'),
        abrir_pagina: () => null,
        fechar_painel: () => null,
      },
      h(PainelPapel, { fotos }),
    );
    const botoes = [...m.el.querySelectorAll('.papel-foto')];
    expect(botoes[0].getAttribute('aria-label')).toBe(
      'Usar como papel de parede (foto de Ana Lima), praia ao pôr do sol',
    );
    expect(botoes[1].getAttribute('aria-label')).toBe('Usar como papel de parede (foto de Bo)');
    expect(botoes[0].querySelector('img')!.getAttribute('alt')).toBe(' praia ao pôr do sol ');
    expect(botoes[1].querySelector('img')).toBeNull();
    await act(async () => (botoes[0] as HTMLElement).click());
    await assentar();
    expect(m.ponte.chamadasDe('papel_aplicar')).toEqual([{ url: 'https://images.unsplash.com/a1' }]);
    expect(m.ponte.chamadasDe('widget_http')[0]).toMatchObject({
      widget: 'unsplash',
      url: 'https://api.unsplash.com/photos/a1/download',
      validadeSeg: 1,
    });
    expect(texto(m.el.querySelector('.papel-status'))).toBe('Papel de parede trocado.');
    await act(async () => (m.el.querySelector('.papel-credito') as HTMLElement).click());
    await assentar();
    expect(m.ponte.chamadasDe('abrir_pagina')).toEqual([
      { url: 'https://unsplash.com/@ana?utm_source=velunor&utm_medium=referral' },
    ]);
    expect(m.ponte.chamadasDe('fechar_painel').length).toBe(1);
    recusar = true;
    await act(async () => (botoes[1] as HTMLElement).click());
    await assentar();
    expect(texto(m.el.querySelector('.papel-status'))).toBe('imagem fora do Unsplash');
    m.desmontar();
  });
});
