// A view whose code comes in a chunk of its own: nothing while it comes, the view once it is in,
// and a clear error in its place (both languages, logged) when the chunk can't be loaded.
import { aplicarIdioma, escolherIdioma } from '../../../web/src/idioma';
import { descarregar } from '../../../web/src/ponte/descarga';
import { sobDemanda } from '../../../web/src/registro/sobDemanda';
import { adiada, esperar, limparMontados, montar, prepararPonte } from './ajuda';

function Saudacao({ nome }: { nome: string }) {
  return <p class="saudacao">Olá, {nome}</p>;
}

describe('views loaded on demand', () => {
  afterEach(limparMontados);

  it('shows nothing while its code comes, then the view with its inputs; later windows render it at once', async () => {
    prepararPonte({ comandos: { widget_log: () => null } });
    const chunk = adiada<typeof Saudacao>();
    const importar = vi.fn(() => chunk.promessa);
    const Vista = sobDemanda(importar);
    const a = montar(<Vista nome="Ana" />);
    await esperar();
    expect(a.el.innerHTML).toBe('');
    chunk.resolver(Saudacao);
    await esperar();
    expect(a.el.querySelector('.saudacao')?.textContent).toBe('Olá, Ana');
    expect(Vista.carregada).toBe(Saudacao);
    // In already: the first frame has it, and the chunk is asked for once.
    const b = montar(<Vista nome="Bia" />);
    expect(b.el.querySelector('.saudacao')?.textContent).toBe('Olá, Bia');
    await Vista.carregar();
    expect(importar).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['pt-BR', 'Esta parte do Trelvo não carregou (chunk ausente). Feche e abra de novo.'],
    ['en', 'This part of Trelvo didn’t load (chunk ausente). Close it and open it again.'],
  ] as const)(
    'a chunk that fails shows why in its place (%s), logs it, and the next window tries again',
    async (lingua, texto) => {
      const ponte = prepararPonte({ comandos: { widget_log: () => null } });
      aplicarIdioma(escolherIdioma(lingua, { interface: lingua, formato: lingua }));
      let vezes = 0;
      const Vista = sobDemanda(() => {
        vezes++;
        return vezes === 1 ? Promise.reject(new Error('chunk ausente')) : Promise.resolve(Saudacao);
      });
      const a = montar(<Vista nome="Ana" />);
      await esperar();
      const erro = a.el.querySelector('[role="alert"]');
      expect(erro?.textContent).toBe(texto);
      expect(ponte.chamadasDe('widget_log')).toEqual([
        { widget: 'pagina', nivel: 'erro', msg: 'código de uma vista não carregou: chunk ausente' },
      ]);
      const b = montar(<Vista nome="Bia" />);
      await esperar();
      expect(b.el.querySelector('.saudacao')?.textContent).toBe('Olá, Bia');
      expect(vezes).toBe(2);
    },
  );

  // Last in the file: the page stays "leaving" once its window was asked to write what it holds.
  it('a chunk stopped because the window goes (its page loading again) is not logged as broken', async () => {
    const ponte = prepararPonte({ comandos: { widget_log: () => null } });
    const chunk = adiada<typeof Saudacao>();
    const Vista = sobDemanda(() => chunk.promessa);
    montar(<Vista nome="Ana" />);
    await esperar();
    await descarregar();
    chunk.rejeitar(new TypeError('Importing a module script failed.'));
    await esperar();
    expect(ponte.chamadasDe('widget_log')).toEqual([]);
  });
});
