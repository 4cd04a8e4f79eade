// The day and the calendar: the clock, the clock-and-weather tile, the week strip, the day card,
// the day timeline and the agenda with its feeds.
import './estilos.css';
import { sobDemanda, itensAbrirCalendario, partilhar, type FamiliaWidgets } from '../base';
import { t } from './textos';
import { leitorAgenda } from './logica-leitura';
import { CompactoHoje, CompactoLinhaDoDia, CompactoRelogio, CompactoRelogioClima, CompactoSemana } from './vistas';
import { opcoesRelogio } from './opcoes';
import { CompactoAgenda } from './vistas-agenda';

import { AgendadorAvisos } from './vistas-avisos';
import { recarregarWidget, type Configuracao, type DefinicaoWidget, type ItemMenu } from '../base';

/** "Atualizar agendas": a fresh read of the calendars, then every window reads again. */
const atualizarAgendas = (config: Configuracao): ItemMenu[] => [
  {
    id: 'atualizar',
    icone: 'recomecar',
    texto: t('menu.widget.atualizarAgendas'),
    agir: () => recarregarWidget(leitorAgenda, config),
  },
];

// The month view of the clocks, also lent to the clocks of the other family.
const calendarioDosRelogios = {
  Painel: sobDemanda(() => import('./painel').then((m) => m.PainelCalendarioRelogio)),
  tamanhoPainel: { largura: 780, altura: 460 },
  semCabecalho: true,
  // The item opens this tile's own panel, so the menu shows it instead of a second "Abrir" item.
  useAcoesMenu: (_config: Configuracao, w: DefinicaoWidget) => itensAbrirCalendario(w.id),
} as const;
partilhar({ PainelCalendario: calendarioDosRelogios.Painel });
// The bar mounts the reminder scheduler, which lives with the agenda it reads.
partilhar({ AgendadorAvisos });

const agenda: FamiliaWidgets = {
  nome: 'agenda',
  escopo: [
    'rl-relogio',
    'rl-relogio-clima',
    'rl-semana',
    'rl-hoje',
    'rl-linha-do-dia',
    'ld-painel',
    'relogio-opcoes',
    'ag-agenda',
    'agenda-opcoes',
    'cal-painel',
  ],
  widgets: [
    {
      id: 'relogio',
      opcoesPadrao: { ...opcoesRelogio.padrao },
      Compacto: CompactoRelogio,
      Opcoes: sobDemanda(() => import('./editor').then((m) => m.OpcoesRelogio)),
      ...calendarioDosRelogios,
      useAcoesMenu: atualizarAgendas,
    },
    { id: 'relogio-clima', opcoesPadrao: {}, Compacto: CompactoRelogioClima, ...calendarioDosRelogios },
    { id: 'semana', opcoesPadrao: {}, Compacto: CompactoSemana, ...calendarioDosRelogios },
    { id: 'hoje', opcoesPadrao: {}, Compacto: CompactoHoje, ...calendarioDosRelogios },
    {
      id: 'linha-do-dia',
      opcoesPadrao: {},
      Compacto: CompactoLinhaDoDia,
      Painel: sobDemanda(() => import('./painel-dia').then((m) => m.PainelLinhaDoDia)),
      useAcoesMenu: () => itensAbrirCalendario('relogio'),
      tamanhoPainel: { largura: 320, altura: 380 },
    },
    {
      id: 'agenda',
      opcoesPadrao: { ...leitorAgenda.opcoesPadrao },
      buscar: leitorAgenda.buscar,
      intervaloSeg: leitorAgenda.intervaloSeg,
      dependeDe: leitorAgenda.dependeDe,
      painelNoLadrilho: true,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelCalendario)),
      tamanhoPainel: { largura: 780, altura: 460 },
      semCabecalho: true,
      Compacto: CompactoAgenda,
      Opcoes: sobDemanda(() => import('./painel-agenda').then((m) => m.OpcoesAgenda)),
      useAcoesMenu: atualizarAgendas,
    },
  ],
};

export default agenda;
