// The widget strip: tiles in the user's order, the settings button, and in edit mode the done,
// remove and add buttons. Menus, panel requests and edit mode live in their own hooks. The strip
// alone scrolls, so the Start button and the settings button stay on screen whatever it holds;
// when it holds more than fits, an arrow at each end brings in the tiles that lie there.
import { useEffect, useRef, useState } from 'preact/hooks';
import { useArrastar } from '../arrastar';
import { coresDoWidget } from '../config/cores';
import type { Configuracao } from '../config/tipos';
import { Icone } from '../icones/Icone';
import { LadrilhoWidget } from '../ladrilho/LadrilhoWidget';
import { abrirPainelNoLadrilho, tamanhoGaleria } from '../ladrilho/paineis';
import { registrarFalha } from '../log';
import { invoke } from '../ponte';
import { nomeDoWidget, widgetsVisiveis } from '../registro/funcoes';
import { acharWidget } from '../widgets';
import { rolarPelaSeta, useRolagemDaFaixa, type LadoDaFaixa } from './rolagemDaFaixa';
import { t } from './traduzir';
import { useMenusDaFaixa } from './useMenusDaFaixa';
import { useModoEdicao } from './useModoEdicao';
import { usePedidosDePainel } from './usePedidosDePainel';

const salvarWidgets = (widgets: string[]) => invoke('salvar_widgets', { widgets });

const cascaDoId = (faixa: HTMLElement | null, id: string) =>
  faixa?.querySelector<HTMLElement>(`.widget-casca[data-widget="${CSS.escape(id)}"] > *`) ?? null;

/** A widget just added comes into view half a second after the strip shows it. */
function useMostrarAcrescentado(faixa: HTMLElement | null, visivel: string[], editando: boolean): void {
  const anterior = useRef<string[] | null>(null);
  const chave = visivel.join('\n');
  useEffect(() => {
    if (editando) return;
    const antes = anterior.current;
    anterior.current = chave.split('\n');
    if (!antes || !faixa) return;
    const novos = anterior.current.filter((id) => id !== '' && !antes.includes(id));
    if (novos.length !== 1) return;
    const timer = setTimeout(() => {
      cascaDoId(faixa, novos[0])?.scrollIntoView?.({ behavior: 'smooth', block: 'nearest', inline: 'nearest' });
    }, 500);
    return () => clearTimeout(timer);
  }, [chave, editando, faixa]);
}

export function FaixaWidgets({ config, menuAberto }: { config: Configuracao; menuAberto: string | null }) {
  const visivel = widgetsVisiveis(config);
  const [faixa, setFaixa] = useState<HTMLDivElement | null>(null);
  const [rolagem, setRolagem] = useState<HTMLDivElement | null>(null);
  const arrastandoNaEdicao = useRef(false);
  const { editando, terminar } = useModoEdicao(faixa, () => arrastandoNaEdicao.current);
  // The last tile taken off in this edit, to put back: the list before and the tile's name.
  const [desfazer, setDesfazer] = useState<{ lista: string[]; nome: string } | null>(null);
  useEffect(() => {
    if (!editando) setDesfazer(null);
  }, [editando]);

  // Outside edit mode the tile follows the pointer; in edit mode the tiles jump to their places.
  const arrasto = useArrastar({
    area: faixa,
    lista: visivel,
    item: (id) => cascaDoId(faixa, id),
    idDoAlvo: (el) => el.closest<HTMLElement>('.widget-casca')?.dataset.widget ?? null,
    aoSoltar: salvarWidgets,
    ligado: !editando,
  });
  const edicao = useArrastar({
    area: faixa,
    lista: visivel,
    item: (id) => faixa?.querySelector<HTMLElement>(`.editavel[data-id="${CSS.escape(id)}"]`) ?? null,
    idDoAlvo: (el) => (el.closest('.tirar') ? null : (el.closest<HTMLElement>('.editavel')?.dataset.id ?? null)),
    aoSoltar: salvarWidgets,
    ligado: editando,
    modo: 'saltar',
  });
  arrastandoNaEdicao.current = edicao.arrastado !== null;

  useMenusDaFaixa(faixa, !editando);
  usePedidosDePainel(faixa);
  useMostrarAcrescentado(faixa, visivel, editando);
  const bordas = useRolagemDaFaixa(rolagem, editando);

  const ordem = (editando ? edicao.ordem : arrasto.ordem) ?? visivel;
  const entradas = [...ordem].reverse().flatMap((id) => {
    const w = acharWidget(id);
    if (!w) return [];
    const cores = coresDoWidget(id);
    if (!editando) {
      return [
        <span class="widget-casca" data-widget={id} key={id} style={cores}>
          <LadrilhoWidget widget={w} config={config} menuAberto={menuAberto === `barra-menu-${id}`} />
        </span>,
      ];
    }
    const nome = nomeDoWidget(w);
    return [
      <div
        class={edicao.arrastado === id ? 'editavel arrastando' : 'editavel'}
        data-id={id}
        key={id}
        style={cores}
        title={t('barra.arrastarDica')}
      >
        <LadrilhoWidget widget={w} config={config} />
        <button
          type="button"
          class="tirar"
          aria-label={t('barra.tirar', { nome })}
          title={t('barra.tirar', { nome })}
          onClick={() => {
            setDesfazer({ lista: visivel, nome });
            salvarWidgets(visivel.filter((x) => x !== id)).catch(registrarFalha('barra', `tirar ${id}`));
          }}
        >
          <Icone nome="fechar" tamanho={10} />
        </button>
      </div>,
    ];
  });

  // Only where more tiles lie: the arrow covers the end of the strip it sits on.
  const seta = (lado: LadoDaFaixa) =>
    bordas[lado] && (
      <button
        type="button"
        class={`rolar-faixa ${lado}`}
        tabIndex={-1}
        aria-label={t(lado === 'antes' ? 'barra.maisAntes' : 'barra.maisDepois')}
        title={t(lado === 'antes' ? 'barra.maisAntes' : 'barra.maisDepois')}
        onClick={() => rolagem && rolarPelaSeta(rolagem, lado)}
      >
        <Icone nome={lado === 'antes' ? 'esquerda' : 'direita'} tamanho={16} />
      </button>
    );

  return (
    <>
      <div class="widgets-rolagem" ref={setRolagem}>
        {seta('antes')}
        <div class={editando ? 'widgets editando' : 'widgets'} ref={setFaixa}>
          {editando && (
            <button type="button" class="concluir" onClick={terminar}>
              <Icone nome="concluido" />
              {t('barra.concluir')}
            </button>
          )}
          {entradas}
          {editando && desfazer && (
            <button
              type="button"
              class="desfazer"
              title={t('barra.desfazerDica', { nome: desfazer.nome })}
              onClick={() => {
                const lista = desfazer.lista;
                setDesfazer(null);
                salvarWidgets(lista).catch(registrarFalha('barra', 'desfazer'));
              }}
            >
              <Icone nome="recomecar" />
              {t('barra.desfazer')}
            </button>
          )}
          {editando && (
            <button
              type="button"
              class="adicionar"
              aria-label={t('barra.adicionar')}
              title={t('barra.adicionar')}
              onClick={(e) =>
                abrirPainelNoLadrilho('galeria', e.currentTarget, tamanhoGaleria.largura, tamanhoGaleria.altura, false)
              }
            >
              <Icone nome="mais" />
            </button>
          )}
        </div>
        {seta('depois')}
      </div>
      {!editando && (
        <button
          type="button"
          class="engrenagem"
          aria-label={t('barra.configuracoes')}
          title={t('barra.configuracoes')}
          onClick={() => invoke('abrir_config').catch(registrarFalha('barra', 'abrir_config'))}
        >
          <Icone nome="configuracoes" />
        </button>
      )}
    </>
  );
}
