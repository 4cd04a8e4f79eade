// The window's last writes before it closes: what waits is started first, the view comes down,
// what is under way is then waited for, a focused field commits, and a failed write is reported,
// not dropped.
import { ErroDoComando, invoke } from '../../../web/src/ponte';
import {
  aoDescarregar,
  descarregar,
  instalarDescarga,
  msEsperaTeclas,
  teclasVistas,
} from '../../../web/src/ponte/descarga';
import { prepararPonte } from './ajuda';

describe('descarregar', () => {
  const tirar: (() => void)[] = [];
  afterEach(() => {
    for (const f of tirar.splice(0)) f();
    document.body.innerHTML = '';
  });

  it('starts the waiting writes, then waits for every write under way, started ones included', async () => {
    const ordem: string[] = [];
    let emVoo: Promise<void> = Promise.resolve();
    tirar.push(
      aoDescarregar(() => {
        ordem.push('esperar');
        return emVoo;
      }, 'esperar'),
      aoDescarregar(() => {
        ordem.push('gravar');
        emVoo = new Promise((r) =>
          setTimeout(() => {
            ordem.push('gravado');
            r();
          }, 20),
        );
        return undefined;
      }),
    );
    await descarregar();
    expect(ordem).toEqual(['gravar', 'esperar', 'gravado']);
  });

  it('takes the view down between starting the writes and waiting for them, still waiting for what the view had asked', async () => {
    const ordem: string[] = [];
    let emVoo: Promise<void> = Promise.resolve();
    // As a mounted component does: its wait goes with its clean-up, when the view comes down.
    const tirarEspera = aoDescarregar(() => {
      ordem.push('esperar');
      return emVoo;
    }, 'esperar');
    tirar.push(
      tirarEspera,
      aoDescarregar(() => {
        ordem.push('gravar');
        emVoo = new Promise((r) =>
          setTimeout(() => {
            ordem.push('gravado');
            r();
          }, 20),
        );
      }),
      aoDescarregar(() => {
        ordem.push('desmontar');
        tirarEspera();
      }, 'desmontar'),
    );
    await descarregar();
    expect(ordem).toEqual(['gravar', 'desmontar', 'esperar', 'gravado']);
  });

  it('takes the focus off a field first, so that the field commits what was typed', async () => {
    const campo = document.createElement('input');
    document.body.append(campo);
    campo.focus();
    const vistos: string[] = [];
    campo.addEventListener('blur', () => vistos.push('blur'));
    tirar.push(aoDescarregar(() => vistos.push('gravar')));
    await descarregar();
    expect(vistos).toEqual(['blur', 'gravar']);
  });

  it('runs every writer even when one fails, and rejects naming each failure', async () => {
    let outra = false;
    tirar.push(
      aoDescarregar(() => Promise.reject(new Error('disco cheio'))),
      aoDescarregar(() => {
        outra = true;
      }),
      aoDescarregar(() => {
        throw new Error('sem ponte');
      }, 'esperar'),
    );
    await expect(descarregar()).rejects.toThrow('disco cheio; sem ponte');
    expect(outra).toBe(true);
  });

  it('waits for every save already sent through the bridge, refused ones too, and not for other calls', async () => {
    const respostas: (() => void)[] = [];
    const tarde =
      (valor: unknown, falha = false) =>
      () =>
        new Promise((ok, erro) => respostas.push(() => (falha ? erro('disco cheio') : ok(valor))));
    prepararPonte({
      comandos: { salvar_config: tarde(null), salvar_opcoes_widget: tarde(null, true), bateria: tarde(1) },
    });
    const salvou = invoke('salvar_config', { config: {} });
    const recusou = invoke('salvar_opcoes_widget', { widget: 'notas', mudancas: {} }).catch((e: unknown) => e);
    void invoke('bateria');
    let pronto = false;
    const fim = descarregar().then(() => (pronto = true));
    await new Promise((r) => setTimeout(r, 10));
    expect(pronto).toBe(false);
    respostas[0]();
    respostas[1]();
    await fim;
    await expect(salvou).resolves.toBeNull();
    await expect(recusou).resolves.toEqual(new ErroDoComando('disco cheio'));
  });

  it('first lets the keys still on their way reach the page', async () => {
    instalarDescarga();
    const campo = document.createElement('textarea');
    document.body.append(campo);
    campo.focus();
    let visto = '';
    tirar.push(aoDescarregar(() => (visto = campo.value)));
    // The page's clock is the test's: a key 30 ms after the close arrives within the quiet time
    // however slowly the machine runs the test.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'performance'] });
    try {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'a' }));
      const fim = descarregar();
      // A key that arrives after the close was asked for, as a queued one does.
      await vi.advanceTimersByTimeAsync(30);
      campo.value = 'ab';
      window.dispatchEvent(new KeyboardEvent('keyup', { key: 'b' }));
      await vi.advanceTimersByTimeAsync(1000);
      await fim;
      expect(visto).toBe('ab');
    } finally {
      vi.useRealTimers();
    }
  });

  it('waits for the key presses the shell handed on, however slowly the page gets them', async () => {
    instalarDescarga();
    const campo = document.createElement('textarea');
    document.body.append(campo);
    let visto = '';
    tirar.push(aoDescarregar(() => (visto = campo.value)));
    // The shell has handed two more presses on than the page has seen; they arrive slower
    // than the quiet time.
    const fim = descarregar(teclasVistas() + 2);
    for (const texto of ['a', 'ab']) {
      await new Promise((r) => setTimeout(r, 200));
      campo.value = texto;
      window.dispatchEvent(new KeyboardEvent('keydown', { key: texto.at(-1) }));
    }
    await fim;
    expect(visto).toBe('ab');
  });

  it('waits too for the presses the shell hands on after the close began', async () => {
    instalarDescarga();
    const campo = document.createElement('textarea');
    document.body.append(campo);
    let visto = '';
    tirar.push(aoDescarregar(() => (visto = campo.value)));
    // The close is asked for with every press seen; then the shell hands one more on, which
    // reaches the page later than the quiet time.
    const fim = descarregar(teclasVistas());
    window.__trelvo_teclas_entregues?.(teclasVistas() + 1);
    await new Promise((r) => setTimeout(r, 300));
    campo.value = 'c';
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'c' }));
    await fim;
    expect(visto).toBe('c');
  });

  it('writes without presses that never arrive, and says so', async () => {
    const avisos: string[] = [];
    instalarDescarga((m) => avisos.push(m));
    let escrito = false;
    tirar.push(aoDescarregar(() => (escrito = true)));
    await descarregar(teclasVistas() + 3);
    expect(escrito).toBe(true);
    expect(avisos).toEqual([`a janela gravou sem ver 3 tecla(s) já entregue(s) após ${msEsperaTeclas} ms`]);
  });

  it('forgets a removed writer and is what the shell calls', async () => {
    let chamadas = 0;
    aoDescarregar(() => chamadas++)();
    instalarDescarga();
    await window.__trelvo_descarregar?.();
    expect(chamadas).toBe(0);
  });
});
