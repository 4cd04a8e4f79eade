// Pieces of the calendar panel: the month's top bar, the selected day's entries with the join
// button, the legend that switches calendars and date layers; and the day-line widget's panel.
import {
  Icone,
  formatarHora,
  invoke,
  pulsoDoRelogio,
  recarregarWidget,
  registrarFalha,
  type NomeIcone,
  type PropsPainel,
} from '../base';
import { cobreODia, hojeNoApp } from './logica';
import { formatarReais } from './logica-camadas';
import { servicoDaReuniao } from './logica-ics';
import { leitorAgenda } from './logica-leitura';
import { moverMes, type entradasDoMes } from './logica-painel';
import { fusoDoApp } from './logica-zonas';
import { t } from './textos';
import { useEntradasDeHoje } from './vistas';

export interface Camada {
  id: string;
  nome: string;
  cor: string;
  ligado: boolean;
  agir: () => void;
}

export function TopoDoMes({
  titulo,
  leitura,
  config,
  agendas,
  novoEvento,
  abrirEditor,
  irPara,
  hoje,
  selecionado,
}: {
  titulo: string;
  leitura: PropsPainel['leitura'];
  config: PropsPainel['config'];
  /** Linked calendars were read: the button that edits them shows. */
  agendas: boolean;
  novoEvento: () => void;
  abrirEditor: (de: string) => void;
  irPara: (dia: number) => void;
  hoje: number;
  selecionado: number;
}) {
  return (
    <div class="cal-topo">
      <h2 class="cal-mes" id="cal-mes-titulo">
        {titulo}
      </h2>
      <button
        type="button"
        class="widget-botao-texto"
        aria-label={t('calendario.novoEvento')}
        title={t('calendario.novoEvento')}
        onClick={() => novoEvento()}
      >
        <Icone nome="mais" />
      </button>
      <button
        type="button"
        class="widget-botao-texto cal-atualizar"
        aria-label={t('menu.widget.atualizarAgendas')}
        title={t('menu.widget.atualizarAgendas')}
        disabled={leitura.carregando}
        onClick={() => void recarregarWidget(leitorAgenda, config).catch(registrarFalha('agenda', 'atualizar agendas'))}
      >
        <Icone nome="recomecar" />
      </button>
      {agendas && (
        <button
          type="button"
          class="widget-botao-texto"
          data-abre-editor="agendas"
          onClick={() => abrirEditor('agendas')}
        >
          {t('calendario.agendas')}
        </button>
      )}
      <button type="button" class="widget-botao-texto" onClick={() => irPara(hoje)}>
        {t('calendario.hoje')}
      </button>
      <button
        type="button"
        class="widget-botao-texto"
        aria-label={t('calendario.mesAnterior')}
        onClick={() => irPara(moverMes(selecionado, -1))}
      >
        ‹
      </button>
      <button
        type="button"
        class="widget-botao-texto"
        aria-label={t('calendario.proximoMes')}
        onClick={() => irPara(moverMes(selecionado, 1))}
      >
        ›
      </button>
    </div>
  );
}

export function ListaDoDia({
  doDia,
  valorDoDia,
  agora,
  apagar,
}: {
  doDia: ReturnType<typeof entradasDoMes>;
  valorDoDia: number;
  agora: number;
  /** Deletes one of the user's own events. */
  apagar: (localId: string) => void;
}) {
  return (
    <ul class="cal-lista">
      {valorDoDia > 0 && (
        <li class="cal-valor">
          <span class="cal-icone" style={{ color: 'var(--agenda-3)' }}>
            <Icone nome="dinheiro" />
          </span>
          <span class="cal-texto">
            <b>{t('calendario.valorALiberar', { valor: formatarReais(valorDoDia) })}</b>
          </span>
        </li>
      )}
      {doDia.map((e, i) => {
        const servico = e.link ? servicoDaReuniao(e.link) : null;
        const entrar = servico && e.fim > agora && e.inicio - agora <= 600_000;
        return (
          <li key={i}>
            {e.icone ? (
              <span class="cal-icone" style={{ color: e.cor }}>
                <Icone nome={e.icone as NomeIcone} />
              </span>
            ) : (
              <span class="cal-ponto" style={{ background: e.cor }} />
            )}
            <span class="cal-texto">
              <small>
                {e.diaInteiro ? t('calendario.diaInteiro') : formatarHora(e.inicio, fusoDoApp())}
                {servico && (
                  <span class="cal-servico" role="img" aria-label={servico} title={servico}>
                    <Icone nome="video" tamanho={12} />
                  </span>
                )}
              </small>
              <b>{e.titulo}</b>
              {e.local && <small>{e.local}</small>}
            </span>
            {entrar ? (
              <button
                type="button"
                class="widget-botao-texto primario"
                onClick={() =>
                  void invoke('abrir_reuniao', { url: e.link! }).catch(registrarFalha('agenda', 'abrir reunião'))
                }
              >
                {t('calendario.entrar')}
              </button>
            ) : (
              e.localId && (
                <button type="button" class="widget-botao-texto" onClick={() => apagar(e.localId!)}>
                  {t('calendario.apagarEvento', { titulo: e.titulo })}
                </button>
              )
            )}
          </li>
        );
      })}
    </ul>
  );
}

export function Legenda({ camadas }: { camadas: Camada[] }) {
  return (
    <div class="cal-legenda" role="group" aria-label={t('calendario.mostrarNo')}>
      {camadas.map((l) => (
        <button
          key={l.id}
          type="button"
          class="cal-camada"
          aria-pressed={l.ligado}
          title={t(l.ligado ? 'calendario.esconder' : 'calendario.mostrar', { nome: l.nome })}
          onClick={l.agir}
        >
          <span class="cal-ponto" style={{ background: l.cor }} />
          {l.nome}
        </button>
      ))}
    </div>
  );
}

export function PainelLinhaDoDia({ config }: PropsPainel) {
  const agora = pulsoDoRelogio(30_000).getTime();
  const entradas = useEntradasDeHoje(config, agora).filter((e) => cobreODia(e, hojeNoApp(agora)));
  if (!entradas.length) return <p class="ld-painel ld-vazio">{t('calendario.nadaMarcado')}</p>;
  return (
    <ul class="ld-painel">
      {entradas.map((e, i) => (
        <li key={i} class={e.fim <= agora ? 'passado' : undefined}>
          <span class="ld-ponto" style={{ background: e.cor }} />
          <span class="ld-texto">
            <b>{e.titulo}</b>
            <small>
              {e.diaInteiro
                ? t('calendario.diaInteiro')
                : `${formatarHora(e.inicio, fusoDoApp())} – ${formatarHora(e.fim, fusoDoApp())}`}
            </small>
          </span>
        </li>
      ))}
    </ul>
  );
}
