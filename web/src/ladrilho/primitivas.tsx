// The tile primitive and its variants, the progress ring and the small chart.
import type { ComponentChildren, JSX } from 'preact';
import { useContext, useId, useLayoutEffect, useRef } from 'preact/hooks';
import { Icone, type NomeIcone } from '../icones/Icone';
import { traduzir } from '../idioma';
import { nomeDoWidget } from '../registro/funcoes';
import { contextoLadrilho, contextoTemPainel } from './contexto';

export interface PropsLadrilho {
  icone?: ComponentChildren;
  rotulo?: ComponentChildren;
  valor?: ComponentChildren;
  children?: ComponentChildren;
  invertido?: boolean;
  rotuloSoGrande?: boolean;
  className?: string;
  title?: string;
  manterDica?: boolean;
  valorAcessivel?: string;
  comControles?: boolean;
}

function classes(...partes: (string | false | null | undefined)[]): string {
  return partes.filter(Boolean).join(' ');
}

/** Keeps the opening button off the strip where the tile's controls sit. */
function useFaixaDeControles(ref: { current: HTMLElement | null }, ativo: boolean) {
  useLayoutEffect(() => {
    const tile = ref.current;
    if (!ativo || !tile) return;
    const medir = () => {
      const c = tile.getBoundingClientRect();
      const estilo = getComputedStyle(tile);
      const esq = c.left + (parseFloat(estilo.borderLeftWidth) || 0);
      const dir = c.right - (parseFloat(estilo.borderRightWidth) || 0);
      const icone = tile.querySelector('.ladrilho-icone')?.getBoundingClientRect();
      const controles = [...tile.querySelectorAll('.controle-ladrilho')]
        .map((el) => el.getBoundingClientRect())
        .filter((r) => r.width > 0 && r.height > 0);
      const noIcone = icone ? controles.some((r) => r.left < icone.right && r.right > icone.left) : false;
      let inicio = 0;
      let fim = 0;
      if (noIcone) for (const r of controles) inicio = Math.max(inicio, r.right - esq);
      else for (const r of controles) fim = Math.max(fim, dir - r.left);
      tile.style.setProperty('--widget-abre-inicio', `${Math.max(0, inicio)}px`);
      tile.style.setProperty('--widget-abre-fim', `${Math.max(0, fim)}px`);
    };
    medir();
    let obs: ResizeObserver | undefined;
    if (typeof ResizeObserver !== 'undefined') {
      obs = new ResizeObserver(medir);
      obs.observe(tile, { box: 'border-box' });
      for (const el of tile.querySelectorAll('.controle-ladrilho')) obs.observe(el, { box: 'border-box' });
    }
    return () => {
      obs?.disconnect();
      tile.style.removeProperty('--widget-abre-inicio');
      tile.style.removeProperty('--widget-abre-fim');
    };
  }, [ativo, ref]);
}

export function Ladrilho(p: PropsLadrilho) {
  const ctx = useContext(contextoLadrilho);
  const temPainel = useContext(contextoTemPainel);
  const id = `l${useId()}`;
  const ref = useRef<HTMLSpanElement>(null);
  const valor = p.valor ?? p.children;
  const temValor = valor !== undefined && valor !== null && valor !== false;
  const temRotulo = p.rotulo !== undefined && p.rotulo !== null && p.rotulo !== '';
  useFaixaDeControles(ref, !!(ctx?.abrir && p.comControles));

  const grupo = ctx && !temPainel;
  const attrs: JSX.HTMLAttributes<HTMLSpanElement> = {};
  if (grupo) {
    attrs.id = id;
    attrs.role = 'group';
    attrs['aria-label'] = ctx.nome;
    if (temValor) attrs['aria-labelledby'] = `${id} ${id}-valor`;
  }
  const title = temPainel && !p.manterDica ? undefined : p.title;

  let abre: JSX.Element | null = null;
  if (ctx?.abrir) {
    const atalhos = [p.comControles && 'ArrowLeft ArrowRight', ctx.expandido !== undefined && 'Shift+F10'].filter(
      Boolean,
    );
    abre = (
      <button
        type="button"
        class="widget-botao widget-abre"
        onClick={(e) => ctx.abrir!(e)}
        aria-label={
          p.valorAcessivel !== undefined
            ? traduzir('a11y.nomeValor', { nome: ctx.nome, valor: p.valorAcessivel })
            : ctx.nome
        }
        aria-description={p.comControles ? traduzir('a11y.setasDoLadrilho') : undefined}
        aria-haspopup={ctx.expandido !== undefined ? 'menu' : undefined}
        aria-expanded={ctx.expandido !== undefined ? ctx.expandido : undefined}
        aria-keyshortcuts={atalhos.length ? atalhos.join(' ') : undefined}
      />
    );
  }

  return (
    <span
      ref={ref}
      class={classes('widget ladrilho', p.invertido && 'invertido', p.className)}
      title={title}
      {...attrs}
    >
      {abre}
      {ctx && !ctx.abrir && p.valorAcessivel !== undefined && (
        <span class="visualmente-oculto">{p.valorAcessivel}</span>
      )}
      {p.icone !== undefined && p.icone !== null && <span class="ladrilho-icone">{p.icone}</span>}
      {(temRotulo || temValor) && (
        <span class="ladrilho-texto">
          {temRotulo && <small class={classes('ladrilho-rotulo', p.rotuloSoGrande && 'so-grande')}>{p.rotulo}</small>}
          {temValor && (
            <span
              class="ladrilho-valor"
              id={grupo ? `${id}-valor` : undefined}
              aria-hidden={ctx && p.valorAcessivel !== undefined && !ctx.abrir ? 'true' : undefined}
            >
              {valor}
            </span>
          )}
        </span>
      )}
    </span>
  );
}

/**
 * Text that keeps the width of the widest text it can show (`largo`, e.g. "100%"), so a tile keeps
 * its width, and its neighbours their places, while the text changes under the pointer.
 */
export function Reservado({
  largo,
  className,
  children,
}: {
  largo: string;
  className?: string;
  children: ComponentChildren;
}) {
  return (
    <span class={classes('reservado', className)} data-reserva={largo}>
      <span class="reservado-texto">{children}</span>
    </span>
  );
}

export type PropsControle = { className?: string; children?: ComponentChildren } & Omit<
  JSX.HTMLAttributes<HTMLButtonElement>,
  'className' | 'class'
>;

export function ControleLadrilho({ className, children, ...resto }: PropsControle) {
  const ctx = useContext(contextoLadrilho);
  if (!ctx) {
    return (
      <span class={className} aria-hidden="true">
        {children}
      </span>
    );
  }
  const menu = !ctx.abrir && ctx.expandido !== undefined;
  return (
    <button
      type="button"
      class={classes('controle-ladrilho', className)}
      tabIndex={-1}
      aria-haspopup={menu ? 'menu' : undefined}
      aria-expanded={menu ? ctx.expandido : undefined}
      aria-keyshortcuts={menu ? 'Shift+F10' : undefined}
      {...resto}
    >
      {children}
    </button>
  );
}

export function LadrilhoQuadrado({ nome }: { nome: NomeIcone }) {
  return <Ladrilho className="rl-quadrado ladrilho-so-icone" icone={<Icone nome={nome} tamanho={22} />} />;
}

export interface PropsIndisponivel {
  nome: NomeIcone;
  rotulo?: ComponentChildren;
  estado?: ComponentChildren;
  title?: string;
}

export function LadrilhoIndisponivel({ nome, rotulo, estado, title }: PropsIndisponivel) {
  return (
    <Ladrilho
      className="ladrilho-indisponivel"
      icone={<Icone nome={nome} />}
      rotulo={rotulo}
      title={title}
      valor={estado ?? traduzir('atalhos.semRadio')}
    />
  );
}

/**
 * A tile whose first answer is on the way: its icon and a quiet mark, never an empty gap. With
 * `falha` (the read failed before any answer) it says so, the reason in its tooltip.
 */
export function LadrilhoCarregando({
  nome,
  rotulo,
  falha = null,
}: {
  nome: NomeIcone;
  rotulo?: ComponentChildren;
  falha?: string | null;
}) {
  if (falha !== null) {
    return (
      <Ladrilho
        className="ladrilho-indisponivel"
        icone={<Icone nome={nome} />}
        rotulo={rotulo}
        valor={traduzir('comum.semLeitura')}
        title={falha}
        manterDica
      />
    );
  }
  return (
    <Ladrilho
      className="ladrilho-carregando"
      icone={<Icone nome={nome} />}
      rotulo={rotulo}
      valor="…"
      valorAcessivel={traduzir('comum.carregando')}
    />
  );
}

export function LadrilhoSemBateria() {
  return (
    <LadrilhoIndisponivel
      nome="plugueEnergia"
      rotulo={nomeDoWidget({ id: 'bateria', nome: 'Bateria' })}
      estado={traduzir('bateria.semBateria')}
      title={traduzir('bateria.semBateriaDica')}
    />
  );
}

const circunferencia = 2 * Math.PI * 9;

export function Anel({ pct, alerta = 80, tamanho = 22 }: { pct: number; alerta?: number; tamanho?: number }) {
  // Whole percents, as the tiles print them: a reading that moved less changes nothing on screen.
  const limitado = Math.round(Math.min(100, Math.max(0, Number.isFinite(pct) ? pct : 0)));
  return (
    <svg
      class={pct >= alerta ? 'anel alerta' : 'anel'}
      width={tamanho}
      height={tamanho}
      viewBox="0 0 22 22"
      aria-hidden="true"
      focusable="false"
    >
      <circle class="anel-fundo" cx="11" cy="11" r="9" />
      <circle
        class="anel-valor"
        cx="11"
        cy="11"
        r="9"
        stroke-dasharray={`${(limitado / 100) * circunferencia} ${circunferencia}`}
        transform="rotate(-90 11 11)"
      />
    </svg>
  );
}

export function MiniGrafico({
  valores,
  maximo = 100,
  largura = 56,
  altura = 22,
}: {
  valores: readonly number[];
  maximo?: number;
  largura?: number;
  altura?: number;
}) {
  let linha = '';
  if (valores.length >= 2) {
    const baixo = maximo === 0 ? Math.min(...valores) : 0;
    const alto = maximo === 0 ? Math.max(...valores) : Math.max(maximo, ...valores, 1);
    const faixa = alto - baixo || 1;
    const pontos = valores.map((v, i) => {
      const x = (i * largura) / (valores.length - 1);
      const y = altura - 1 - ((v - baixo) / faixa) * (altura - 3);
      return `${x.toFixed(1)} ${y.toFixed(1)}`;
    });
    linha = `M${pontos.join('L')}`;
  }
  return (
    <svg
      class="mini-grafico"
      width={largura}
      height={altura}
      viewBox={`0 0 ${largura} ${altura}`}
      aria-hidden="true"
      focusable="false"
    >
      {linha && <path class="grafico-area" d={`${linha}L${largura} ${altura}L0 ${altura}Z`} />}
      {linha && <path class="grafico-linha" d={linha} />}
    </svg>
  );
}
