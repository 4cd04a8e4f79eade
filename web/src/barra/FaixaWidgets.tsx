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

/** A tile in edit mode: dragged to its place, with the button that takes it off the strip. */
function TileEditavel(p: { id: string; config: Configuracao; arrastado: boolean; aoTirar: (nome: string) => void }) {
  const w = acharWidget(p.id);
  if (!w) return null;
  const nome = nomeDoWidget(w);
  return (
    <div
      class={p.arrastado ? 'editavel arrastando' : 'editavel'}
      data-id={p.id}
      style={coresDoWidget(p.id)}
      title={t('barra.arrastarDica')}
    >
      <LadrilhoWidget widget={w} config={p.config} />
      <button
        type="button"
        class="tirar"
        aria-label={t('barra.tirar', { nome })}
        title={t('barra.tirar', { nome })}
        onClick={() => p.aoTirar(nome)}
      >
        <Icone nome="fechar" tamanho={10} />
      </button>
    </div>
  );
}

/** Only where more tiles lie: the arrow covers the end of the strip it sits on. */
function SetaDaFaixa({ lado, rolagem }: { lado: LadoDaFaixa; rolagem: HTMLDivElement | null }) {
  return (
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
}

/** Puts back the last tile taken off in this edit. */
function BotaoDesfazer({
  desfazer,
  aoDesfazer,
}: {
  desfazer: { lista: string[]; nome: string };
  aoDesfazer: () => void;
}) {
  return (
    <button
      type="button"
      class="desfazer"
      title={t('barra.desfazerDica', { nome: desfazer.nome })}
      onClick={() => {
        aoDesfazer();
        salvarWidgets(desfazer.lista).catch(registrarFalha('barra', 'desfazer'));
      }}
    >
      <Icone nome="recomecar" />
      {t('barra.desfazer')}
    </button>
  );
}

function BotaoAdicionar() {
  return (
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
  );
}

function BotaoConfiguracoes() {
  return (
    <button
      type="button"
      class="engrenagem"
      aria-label={t('barra.configuracoes')}
      title={t('barra.configuracoes')}
      onClick={() => invoke('abrir_config').catch(registrarFalha('barra', 'abrir_config'))}
    >
      <Icone nome="configuracoes" />
    </button>
  );
}

/** The strip's two drags: outside edit mode the tile follows the pointer; in edit mode the tiles jump to their places. */
function useArrastosDaFaixa(faixa: HTMLElement | null, visivel: string[], editando: boolean) {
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
  return { ordem: (editando ? edicao.ordem : arrasto.ordem) ?? visivel, arrastadoNaEdicao: edicao.arrastado };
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

  const { ordem, arrastadoNaEdicao } = useArrastosDaFaixa(faixa, visivel, editando);
  arrastandoNaEdicao.current = arrastadoNaEdicao !== null;

  useMenusDaFaixa(faixa, !editando);
  usePedidosDePainel(faixa);
  useMostrarAcrescentado(faixa, visivel, editando);
  const bordas = useRolagemDaFaixa(rolagem, editando);

  const entradas = [...ordem].reverse().flatMap((id) => {
    const w = acharWidget(id);
    if (!w) return [];
    if (editando) {
      const tirar = (nome: string) => {
        setDesfazer({ lista: visivel, nome });
        salvarWidgets(visivel.filter((x) => x !== id)).catch(registrarFalha('barra', `tirar ${id}`));
      };
      return [<TileEditavel key={id} id={id} config={config} arrastado={arrastadoNaEdicao === id} aoTirar={tirar} />];
    }
    return [
      <span class="widget-casca" data-widget={id} key={id} style={coresDoWidget(id)}>
        <LadrilhoWidget widget={w} config={config} menuAberto={menuAberto === `barra-menu-${id}`} />
      </span>,
    ];
  });

  return (
    <>
      <div class="widgets-rolagem" ref={setRolagem}>
        {bordas.antes && <SetaDaFaixa lado="antes" rolagem={rolagem} />}
        <div class={editando ? 'widgets editando' : 'widgets'} ref={setFaixa}>
          {editando && (
            <button type="button" class="concluir" onClick={terminar}>
              <Icone nome="concluido" />
              {t('barra.concluir')}
            </button>
          )}
          {entradas}
          {editando && desfazer && <BotaoDesfazer desfazer={desfazer} aoDesfazer={() => setDesfazer(null)} />}
          {editando && <BotaoAdicionar />}
        </div>
        {bordas.depois && <SetaDaFaixa lado="depois" rolagem={rolagem} />}
      </div>
      {!editando && <BotaoConfiguracoes />}
    </>
  );
}
