// The update notice and the about-and-support section of the settings window.
import { act } from 'preact/test-utils';
import { AvisoAtualizacao, SobreSuporte, chaveDoErroDeInstalacao } from '../../../../web/src/configuracoes';
import { aplicarIdioma } from '../../../../web/src/idioma';
import suporte from '../../../../web/src/configuracoes/suporte.json';
import { ErroDoComando } from '../../../../web/src/ponte';
import { adiada, esperar, limparMontados, montar, prepararPonte } from '../ajuda';
import { doSistema } from '../../../../web/src/idioma/textos/sistema';

afterEach(() => limparMontados());

const botao = (el: HTMLElement, texto: string) =>
  [...el.querySelectorAll('button')].find((b) => b.textContent === texto) as HTMLButtonElement | undefined;

describe('AvisoAtualizacao', () => {
  it('shows nothing without a release, then the version the back end answers', async () => {
    const p = prepararPonte({ rotulo: 'config', comandos: { atualizacao_disponivel: () => '1.2.0' } });
    const { el } = montar(<AvisoAtualizacao />);
    expect(el.innerHTML).toBe('');
    await esperar();
    const cartao = el.querySelector('section > .cartao[aria-live="polite"]');
    expect(cartao?.querySelector('.item-titulo')?.textContent).toBe('Versão 1.2.0 disponível');
    expect(botao(el, 'Instalar e reiniciar')?.type).toBe('button');
    expect(p.chamadasDe('atualizacao_disponivel')).toHaveLength(1);
    // A later check that found nothing hides it again.
    act(() => p.dispararEvento('atualizacao-disponivel', null, 'config'));
    expect(el.innerHTML).toBe('');
  });

  it('lets an event that arrives before the first answer win', async () => {
    const resposta = adiada<unknown>();
    const p = prepararPonte({ rotulo: 'config', comandos: { atualizacao_disponivel: () => resposta.promessa } });
    const { el } = montar(<AvisoAtualizacao />);
    act(() => p.dispararEvento('atualizacao-disponivel', '2.0.0', 'config'));
    resposta.resolver('1.9.0');
    await esperar();
    expect(el.querySelector('.item-titulo')?.textContent).toBe('Versão 2.0.0 disponível');
  });

  // Chosen by the refusal's kind: the back end's words, reworded here, change nothing, and a
  // text that happens to read like another kind's is still a plain failure.
  it.each([
    [
      new ErroDoComando('uma janela em tela cheia está na frente', 'adiado'),
      'Saia da tela cheia para instalar a atualização.',
    ],
    [new ErroDoComando('outra instalação em curso', 'ocupado'), 'Preparando atualização…'],
    [new ErroDoComando('a atualização não foi instalada'), 'Não foi possível instalar a atualização. Tente novamente.'],
    [new ErroDoComando('tela-cheia'), 'Não foi possível instalar a atualização. Tente novamente.'],
    ['ocupado', 'Não foi possível instalar a atualização. Tente novamente.'],
  ])('turns the refusal %s into its words and offers the button again', async (recusa, texto) => {
    const instalacao = adiada<unknown>();
    const p = prepararPonte({
      rotulo: 'config',
      comandos: { atualizacao_disponivel: () => '1.2.0', instalar_atualizacao: () => instalacao.promessa },
    });
    const { el } = montar(<AvisoAtualizacao />);
    await esperar();
    act(() => botao(el, 'Instalar e reiniciar')!.click());
    const ocupado = botao(el, 'Preparando atualização…');
    expect(ocupado?.disabled).toBe(true);
    expect(p.chamadasDe('instalar_atualizacao')).toEqual([{}]);
    instalacao.rejeitar(recusa);
    await esperar();
    expect(el.querySelector('.item-texto small')?.textContent).toBe(texto);
    expect(botao(el, 'Instalar e reiniciar')?.disabled).toBe(false);
    expect(chaveDoErroDeInstalacao(recusa)).toMatch(/^config\.atualizacao\./);
  });

  it('words the title in English with the version as sent', async () => {
    prepararPonte({ rotulo: 'config', comandos: { atualizacao_disponivel: () => 'v3.0.0-rc.1' } });
    aplicarIdioma({ idioma: 'en', formato: 'en-US', segundos: false });
    const { el } = montar(<AvisoAtualizacao />);
    await esperar();
    expect(el.querySelector('.item-titulo')?.textContent).toBe('Version v3.0.0-rc.1 is available');
    expect(botao(el, 'Install and restart')).toBeDefined();
  });
});

describe('SobreSuporte', () => {
  const comandos = () => ({
    suporte_preparar: vi.fn((): unknown => '/dados/Trelvo/diagnostico-2025-03-07T09-05-02Z.txt'),
    suporte_revelar: vi.fn((): unknown => null),
    suporte_escrever: vi.fn((_a: Record<string, unknown>): unknown => null),
  });

  it('names the product, version and maker and offers the report', () => {
    prepararPonte({ rotulo: 'config', app: { nome: 'Velunor', versao: '0.9.0' } });
    const { el } = montar(<SobreSuporte />);
    expect(el.querySelector('h2')?.textContent).toBe('Sobre');
    const itens = [...el.querySelectorAll('.cartao > .item')].map((i) => i.querySelector('.item-titulo')?.textContent);
    expect(itens).toEqual([
      'Velunor 0.9.0',
      'Suporte',
      'Atualizações',
      doSistema('config.sobre.sumiu', 'pt'),
      'Créditos',
    ]);
    // How this copy is updated, in the words of the system the page was built for.
    expect(el.textContent).toContain(
      doSistema('config.sobre.atualizacoesDescricao', 'pt').replace('{produto}', 'Velunor'),
    );
    expect(el.querySelector('.item small')?.textContent).toBe('Quenmar Labs');
    expect(el.textContent).toContain(`${suporte.portugues} · resposta em até 2 dias úteis.`);
    expect(el.textContent).toContain('“Sair do Velunor”');
    // The actions appear only once a report exists.
    expect(botao(el, 'Abrir pasta')).toBeUndefined();
    expect(el.querySelector('.bloco')).toBeNull();
  });

  it('prepares a report, then shows it and writes to support with the template', async () => {
    const c = comandos();
    const preparo = adiada<unknown>();
    c.suporte_preparar.mockImplementation(() => preparo.promessa);
    prepararPonte({ rotulo: 'config', comandos: c });
    const { el } = montar(<SobreSuporte />);
    act(() => (el.querySelector('button.diagnostico-preparar') as HTMLButtonElement).click());
    const preparar = el.querySelector('button.diagnostico-preparar') as HTMLButtonElement;
    expect(preparar.textContent).toBe('Preparando…');
    expect(preparar.disabled).toBe(true);
    preparo.resolver('/dados/Trelvo/diagnostico-2025-03-07T09-05-02Z.txt');
    await esperar();
    expect(el.querySelector('[role="status"]')?.textContent).toBe('Revise o arquivo antes de anexá-lo ao e-mail.');
    expect(el.querySelector('.diagnostico-caminho')?.textContent).toBe(
      '/dados/Trelvo/diagnostico-2025-03-07T09-05-02Z.txt',
    );
    expect([...el.querySelectorAll('.diagnostico-acoes button')].map((b) => b.textContent)).toEqual([
      'Abrir pasta',
      'Escrever para o suporte',
    ]);

    act(() => botao(el, 'Abrir pasta')!.click());
    act(() => botao(el, 'Escrever para o suporte')!.click());
    await esperar();
    expect(c.suporte_revelar).toHaveBeenCalledWith(
      { caminho: '/dados/Trelvo/diagnostico-2025-03-07T09-05-02Z.txt' },
      'config',
    );
    expect(c.suporte_escrever).toHaveBeenCalledWith(
      {
        assunto: 'Ajuda com o Velunor',
        corpo: 'Olá!\r\n\r\n[Conte o que aconteceu e o que você esperava.]\r\n\r\n[Anexe o arquivo de diagnóstico.]',
      },
      'config',
    );
    expect(el.querySelector('[role="alert"]')).toBeNull();
  });

  it('shows its own words for each failure and clears them on the next action', async () => {
    const c = comandos();
    c.suporte_preparar.mockImplementationOnce(() => Promise.reject('disco cheio'));
    c.suporte_revelar.mockImplementation(() => Promise.reject('diagnóstico local indisponível'));
    c.suporte_escrever.mockImplementation(() => Promise.reject('o Windows não abriu o destino'));
    prepararPonte({ rotulo: 'config', comandos: c });
    const { el } = montar(<SobreSuporte />);
    const alerta = () => el.querySelector('.erro[role="alert"]')?.textContent ?? null;

    act(() => (el.querySelector('button.diagnostico-preparar') as HTMLButtonElement).click());
    await esperar();
    expect(alerta()).toBe('Não foi possível preparar o diagnóstico.');
    expect(botao(el, 'Abrir pasta')).toBeUndefined();

    act(() => (el.querySelector('button.diagnostico-preparar') as HTMLButtonElement).click());
    expect(alerta()).toBeNull();
    await esperar();
    act(() => botao(el, 'Abrir pasta')!.click());
    await esperar();
    expect(alerta()).toBe(doSistema('config.sobre.erroPasta', 'pt'));
    act(() => botao(el, 'Escrever para o suporte')!.click());
    await esperar();
    expect(alerta()).toBe('Não foi possível abrir o aplicativo de e-mail padrão.');
  });

  it('writes in English when the interface is English', async () => {
    const c = comandos();
    prepararPonte({ rotulo: 'config', comandos: c });
    aplicarIdioma({ idioma: 'en', formato: 'en-US', segundos: false });
    const { el } = montar(<SobreSuporte />);
    expect(el.textContent).toContain(`${suporte.ingles} · reply within 2 business days.`);
    act(() => botao(el, 'Prepare diagnostic report')!.click());
    await esperar();
    act(() => botao(el, 'Email support')!.click());
    await esperar();
    expect(c.suporte_escrever.mock.calls[0][0]).toEqual({
      assunto: 'Help with Velunor',
      corpo: 'Hi!\r\n\r\n[Describe what happened and what you expected.]\r\n\r\n[Attach the diagnostic report.]',
    });
  });
});
