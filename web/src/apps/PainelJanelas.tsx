// The peek of an app piece: one card per window, with the live thumbnail drawn over its image box.
import { useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { useConfig } from '../config/useConfig';
import { registrarFalha } from '../log';
import { invoke, pixelsPorCss } from '../ponte';
import { t } from './textos';
import { hashCurto, mesclarFixados, montarPecasApps, type PecaApp } from './modelo';
import { useEstadoBarra } from './useEstadoBarra';
import './paineis-app.css';

type JanelaDaPeca = PecaApp['janelas'][number];

/** Each image box in device pixels, for `miniaturas`. */
export function lugaresDasMiniaturas(
  area: Element,
  dpr: number,
): { id: number; x: number; y: number; largura: number; altura: number }[] {
  return [...area.querySelectorAll<HTMLElement>('[data-miniatura]')].map((el) => {
    const r = el.getBoundingClientRect();
    return {
      id: Number(el.dataset.miniatura),
      x: Math.round(r.left * dpr),
      y: Math.round(r.top * dpr),
      largura: Math.round(r.width * dpr),
      altura: Math.round(r.height * dpr),
    };
  });
}

/**
 * The cards' order while the pointer is over the peek: a window that went away leaves an empty
 * place (null) where its card was, so that the cards after it stay put and a second click on
 * the same spot never lands on another window's ×. New windows go after the rest.
 */
export function ordemComLacunas(anterior: readonly (number | null)[], atuais: readonly number[]): (number | null)[] {
  const presentes = new Set(atuais);
  const ordem = anterior.map((id) => (id !== null && presentes.has(id) ? id : null));
  const vistos = new Set(anterior);
  for (const id of atuais) if (!vistos.has(id)) ordem.push(id);
  return ordem;
}

/** Sends the image boxes' places for the live thumbnails, again when the cards scroll or resize. */
function useMiniaturas(area: { current: HTMLDivElement | null }, ids: string): void {
  useLayoutEffect(() => {
    const el = area.current;
    if (!el || ids === '') return;
    const enviar = () => {
      invoke('miniaturas', { lugares: lugaresDasMiniaturas(el, pixelsPorCss()) }).catch(
        registrarFalha('painel', 'miniaturas'),
      );
    };
    enviar();
    // Scrolled cards move their boxes.
    el.addEventListener('scroll', enviar, { passive: true });
    if (typeof ResizeObserver === 'undefined') return () => el.removeEventListener('scroll', enviar);
    let primeiro = true;
    const o = new ResizeObserver(() => {
      // The first report is the layout just measured.
      if (primeiro) primeiro = false;
      else enviar();
    });
    o.observe(el);
    return () => {
      el.removeEventListener('scroll', enviar);
      o.disconnect();
    };
  }, [area, ids]);
}

/** The cards' order, with the places held while `firme` (the pointer over the cards). */
function useOrdemDosCartoes(janelas: readonly { id: number }[], firme: boolean): (number | null)[] {
  const ids = janelas.map((j) => j.id).join(',');
  const ordemAnterior = useRef<(number | null)[]>([]);
  return useMemo(() => {
    const atuais = janelas.map((j) => j.id);
    const o = firme ? ordemComLacunas(ordemAnterior.current, atuais) : atuais;
    ordemAnterior.current = o;
    return o;
    // `ids` stands for the windows' order; their other fields do not move a card.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [ids, firme]);
}

function CartaoJanela({ j, nome }: { j: JanelaDaPeca; nome: string }) {
  const titulo = j.titulo || nome;
  return (
    <div class={j.ativa ? 'previa-cartao ativa' : 'previa-cartao'}>
      <button
        type="button"
        class="previa-focar"
        aria-label={titulo}
        onClick={() => invoke('focar_janela', { id: j.id }).catch(registrarFalha('painel', 'focar_janela'))}
      />
      <div class="previa-topo">
        {j.icone ? <img src={j.icone} width={16} height={16} alt="" /> : <span class="previa-sem-icone" />}
        <span class="previa-titulo" title={titulo}>
          {titulo}
        </span>
        <button
          type="button"
          class="previa-fechar"
          aria-label={t('apps.fecharJanelaDe', { titulo })}
          title={t('apps.fechar')}
          onClick={() => invoke('fechar_janela', { id: j.id }).catch(registrarFalha('painel', 'fechar_janela'))}
        >
          ×
        </button>
      </div>
      <div class="previa-imagem" data-miniatura={j.id}>
        {j.icone && <img src={j.icone} width={32} height={32} alt="" />}
      </div>
    </div>
  );
}

export function PainelJanelas({ chave }: { chave: string }) {
  const estado = useEstadoBarra();
  const [config] = useConfig();
  const peca: PecaApp | undefined = useMemo(() => {
    const c = config ?? {};
    const fixados = mesclarFixados(estado.fixados, c.fixadosSoltos, c.fixadosOcultos);
    return montarPecasApps({ fixados, janelas: estado.janelas }).find((p) => hashCurto(p.chave) === chave);
  }, [estado, config, chave]);
  const janelas = peca?.janelas ?? [];
  const temAlgo = estado.fixados.length > 0 || estado.janelas.length > 0;
  const vazia = temAlgo && janelas.length === 0;

  // The peek goes away with the piece's last window.
  useLayoutEffect(() => {
    if (vazia) invoke('fechar_painel').catch(registrarFalha('painel', 'fechar_painel'));
  }, [vazia]);

  const area = useRef<HTMLDivElement>(null);
  // The places hold while the pointer is over the cards; they close up once it leaves.
  const [firme, setFirme] = useState(false);
  const ordem = useOrdemDosCartoes(janelas, firme);
  const porId = new Map(janelas.map((j) => [j.id, j]));
  useMiniaturas(area, janelas.map((j) => j.id).join(','));

  const nome = peca?.nome ?? '';
  return (
    <div
      class="previa-janelas"
      ref={area}
      style={`--colunas:${Math.min(4, Math.max(1, ordem.length))}`}
      onPointerEnter={() => setFirme(true)}
      onPointerMove={() => setFirme(true)}
      onPointerLeave={() => setFirme(false)}
    >
      {ordem.map((id, i) => {
        const j = id === null ? undefined : porId.get(id);
        if (!j) return <div key={`vaga-${i}`} class="previa-vaga" aria-hidden="true" />;
        return <CartaoJanela key={j.id} j={j} nome={nome} />;
      })}
    </div>
  );
}
