// What the bar root does for its app pieces: entries, drag and groups, shortcuts, file drops, magnification.
import { useEffect, useMemo, useRef } from 'preact/hooks';
import type { Configuracao } from '../config/tipos';
import type { SalvarConfig } from '../config/useConfig';
import { falhaJaRegistrada } from '../config/loja';
import { mensagemDe, registrarFalha, registrarLog, registrarNoConsoleELog } from '../log';
import { invoke, listen } from '../ponte';
import { movimentoReduzido, useArrastar } from '../arrastar';
import { t } from './textos';
import { acionarPeca } from './acoes';
import {
  chavesDasEntradas,
  criarGrupoApps,
  mesclarSoltura,
  montarEntradas,
  nomeDaEntrada,
  type EntradaPeca,
  type EstadoBarra,
} from './modelo';
import { SuperSeguido, teclaDeAtalho } from './teclas';

interface OpcoesApps {
  config: Configuracao | null;
  salvar: SalvarConfig;
  estado: EstadoBarra;
  faixa: HTMLElement | null;
  barra: HTMLElement | null;
}

function registrarAtalho(nivel: 'info' | 'aviso', texto: string): void {
  registrarNoConsoleELog('atalhos', nivel, texto);
}

/** Carries out "atalho-barra" on the n-th entry as displayed. */
export async function executarAtalhoBarra(
  entradas: readonly EntradaPeca[],
  p: { n?: unknown; nova?: unknown; tick?: unknown },
): Promise<void> {
  const n = typeof p.n === 'number' ? p.n : Number(p.n);
  const nova = p.nova === true;
  const tick = p.tick;
  const entrada = Number.isInteger(n) && n >= 1 ? entradas[n - 1] : undefined;
  const nome = entrada ? nomeDaEntrada(entrada) : null;
  registrarAtalho(
    'info',
    `atalho-barra recebido n=${n} nova=${nova} tick=${String(tick)} peça=${JSON.stringify(nome)}`,
  );
  const alvo = entrada ? (entrada.tipo === 'app' ? entrada.grupo : entrada.membros[0]) : undefined;
  if (!alvo) {
    registrarAtalho('info', `atalho-barra clicar n=${n} tick=${String(tick)} acao=sem_alvo`);
    return;
  }
  try {
    const r = await acionarPeca(alvo, { nova });
    registrarAtalho(
      r && r.ok === true ? 'info' : 'aviso',
      `atalho-barra clicar n=${n} tick=${String(tick)} comando=agir_por_atalho resultado=${JSON.stringify(r)}`,
    );
  } catch (e) {
    registrarAtalho(
      'aviso',
      `atalho-barra clicar n=${n} tick=${String(tick)} comando=agir_por_atalho erro=${JSON.stringify(mensagemDe(e))}`,
    );
  }
}

export function forcaDaLupa(dx: number, dy: number): number {
  const d = Math.hypot(dx, dy * 0.45);
  const i = Math.max(0, 1 - d / 100);
  return i * i * (3 - 2 * i);
}

/** The entries in the order a drag shows them; a drop saves the order, stacking one on another makes a group. */
function useOrdemDasPecas(
  base: ReturnType<typeof montarEntradas>,
  faixa: HTMLElement | null,
  salvar: SalvarConfig,
  ligado: boolean,
): EntradaPeca[] {
  const atual = useRef(base);
  atual.current = base;
  const { ordem: ordemArrasto } = useArrastar({
    area: faixa,
    lista: base.entradas.map((e) => e.id),
    item: (id) =>
      faixa
        ? ((Array.from(faixa.children).find(
            (c) => c.classList.contains('app') && (c as HTMLElement).dataset.app === id,
          ) as HTMLElement | undefined) ?? null)
        : null,
    idDoAlvo: (el) => el.closest<HTMLElement>('.app')?.dataset.app ?? null,
    aoSoltar: (ordem) => {
      const porId = new Map(atual.current.entradas.map((e) => [e.id, e] as const));
      const entradas = ordem.map((id) => porId.get(id)).filter((e): e is EntradaPeca => !!e);
      return salvar({ ...atual.current.config, ordemApps: chavesDasEntradas(entradas) }).catch(falhaJaRegistrada);
    },
    aoEmpilhar: (a, b) => {
      const ea = atual.current.entradas.find((e) => e.id === a);
      const eb = atual.current.entradas.find((e) => e.id === b);
      if (!ea || !eb || ea.tipo !== 'app' || eb.tipo !== 'app') return false;
      const norm = atual.current.config;
      const nome = t('apps.grupoDe', { a: ea.grupo.nome, b: eb.grupo.nome });
      salvar({ ...norm, gruposApps: criarGrupoApps(norm.gruposApps ?? [], a, b, nome) }).catch(falhaJaRegistrada);
      return true;
    },
    ligado,
  });

  return useMemo(() => {
    if (!ordemArrasto) return base.entradas;
    const porId = new Map(base.entradas.map((e) => [e.id, e] as const));
    return ordemArrasto.map((id) => porId.get(id)).filter((e): e is EntradaPeca => !!e);
  }, [base, ordemArrasto]);
}

/** "atalho-barra" from the back end, and Windows-plus-digit while the bar window has the keyboard. */
function useAtalhosDasPecas(entradas: EntradaPeca[], atalhosLigados: boolean): void {
  const mostradas = useRef(entradas);
  mostradas.current = entradas;

  // "atalho-barra" acts on the entries as displayed when it arrives.
  useEffect(
    () =>
      listen('atalho-barra', (p) => {
        void executarAtalhoBarra(mostradas.current, p && typeof p === 'object' ? p : {});
      }),
    [],
  );

  useEffect(() => {
    if (!atalhosLigados) return;
    const windows = new SuperSeguido();
    const soltar = (e: KeyboardEvent) => windows.observar(e);
    const esquecer = () => windows.limpar();
    const tecla = (e: KeyboardEvent) => {
      windows.observar(e);
      const a = teclaDeAtalho(e, windows.baixo);
      if (!a) return;
      e.preventDefault();
      if (a.repetida) return;
      invoke('atalho_do_webview', { n: a.n, nova: a.nova }).catch((err) =>
        registrarLog(
          'atalhos',
          'aviso',
          `atalho-barra webview falha no comando: ${typeof err === 'string' ? err : String(err)}`,
        ),
      );
    };
    window.addEventListener('keydown', tecla, true);
    window.addEventListener('keyup', soltar, true);
    window.addEventListener('blur', esquecer);
    return () => {
      window.removeEventListener('keydown', tecla, true);
      window.removeEventListener('keyup', soltar, true);
      window.removeEventListener('blur', esquecer);
    };
  }, [atalhosLigados]);
}

/** Files dropped on the app strip become pins. */
function useArquivosSoltos(config: Configuracao | null, salvar: SalvarConfig): void {
  const configRef = useRef(config);
  configRef.current = config;
  useEffect(
    () =>
      listen('arquivos-soltos', (p) => {
        const c = configRef.current;
        if (!c || !p || typeof p !== 'object' || !Array.isArray(p.caminhos)) return;
        const x = Number(p.x);
        const y = Number(p.y);
        if (!Number.isFinite(x) || !Number.isFinite(y)) return;
        const el = document.elementFromPoint(x, y);
        if (!el?.closest('.apps')) return;
        const r = mesclarSoltura(c, p.caminhos);
        for (const caminho of r.fixar)
          invoke('fixar_caminho', { caminho }).catch(registrarFalha('apps', 'fixar_caminho'));
        if (r.mudou)
          salvar({ ...c, fixadosSoltos: r.fixadosSoltos, fixadosOcultos: r.fixadosOcultos }).catch(falhaJaRegistrada);
      }),
    [salvar],
  );
}

/** Magnification of the pieces near the mouse. */
function useLupa(barra: HTMLElement | null, ligada: boolean): void {
  useEffect(() => {
    if (!ligada || !barra) return;
    let x = 0;
    let y = 0;
    let mouse = false;
    let quadro: number | null = null;
    const pecas = () => Array.from(barra.querySelectorAll<HTMLElement>('.apps .app'));
    const atualizar = () => {
      quadro = null;
      const apps = barra.querySelector('.apps');
      const cores = typeof matchMedia === 'function' && matchMedia('(forced-colors: active)').matches;
      const ligado = mouse && !movimentoReduzido() && !cores && !apps?.querySelector('.puxado');
      const dir =
        document.documentElement.getAttribute('data-posicao') === 'topo' ||
        barra.getAttribute('data-posicao') === 'topo'
          ? 1
          : -1;
      for (const p of pecas()) {
        let s = 0;
        if (ligado) {
          const r = p.getBoundingClientRect();
          s = forcaDaLupa(x - (r.left + r.width / 2), y - (r.top + r.height / 2));
        }
        p.style.setProperty('--mag-escala', (1 + 0.22 * s).toFixed(3));
        p.style.setProperty('--mag-sobe', `${(dir * 3 * s).toFixed(2)}px`);
      }
    };
    const agendar = () => {
      if (quadro === null) quadro = requestAnimationFrame(atualizar);
    };
    const mover = (e: PointerEvent) => {
      x = e.clientX;
      y = e.clientY;
      mouse = e.pointerType === 'mouse';
      agendar();
    };
    const sair = () => {
      mouse = false;
      agendar();
    };
    const prefs =
      typeof matchMedia === 'function'
        ? [matchMedia('(prefers-reduced-motion: reduce)'), matchMedia('(forced-colors: active)')]
        : [];
    barra.addEventListener('pointermove', mover, { passive: true });
    barra.addEventListener('pointerleave', sair);
    barra.addEventListener('pointercancel', sair);
    for (const m of prefs) m.addEventListener?.('change', agendar);
    return () => {
      barra.removeEventListener('pointermove', mover);
      barra.removeEventListener('pointerleave', sair);
      barra.removeEventListener('pointercancel', sair);
      for (const m of prefs) m.removeEventListener?.('change', agendar);
      if (quadro !== null) cancelAnimationFrame(quadro);
      for (const p of pecas()) {
        p.style.removeProperty('--mag-escala');
        p.style.removeProperty('--mag-sobe');
      }
    };
  }, [ligada, barra]);
}

export function useAppsDaBarra({ config, salvar, estado, faixa, barra }: OpcoesApps): { entradas: EntradaPeca[] } {
  const temConfig = config !== null;
  const base = useMemo(() => montarEntradas(config ?? {}, estado), [config, estado]);
  const entradas = useOrdemDasPecas(base, faixa, salvar, temConfig);
  useAtalhosDasPecas(
    entradas,
    temConfig && config.consentimentoRespondido === true && config.barraWindows !== 'manter',
  );
  useArquivosSoltos(config, salvar);
  useLupa(barra, temConfig);
  return { entradas };
}
