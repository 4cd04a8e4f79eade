// The latest notifications of every app, and of WhatsApp alone.
import './estilos.css';
import { sobDemanda, invoke, type FamiliaWidgets, type ItemMenu } from '../base';
import { t } from './textos';
import { CompactoTodas, CompactoWhatsapp } from './vistas';

const acoes = (): ItemMenu[] => [
  {
    id: 'abrir-notificacoes',
    icone: 'sino',
    texto: t('menu.widget.ajustesNotificacoes'),
    agir: () => invoke('acao_windows', { qual: 'nao-perturbe' }),
  },
];

const notificacoes: FamiliaWidgets = {
  nome: 'notificacoes',
  escopo: ['notificacoes', 'notificacoes-painel'],
  widgets: [
    {
      id: 'notificacoes',
      opcoesPadrao: {},
      Compacto: CompactoTodas,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelTodas)),
      useAcoesMenu: acoes,
      tamanhoPainel: { largura: 340, altura: 420 },
    },
    {
      id: 'whatsapp',
      opcoesPadrao: {},
      Compacto: CompactoWhatsapp,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelWhatsapp)),
      useAcoesMenu: acoes,
      tamanhoPainel: { largura: 340, altura: 420 },
      marcaMenu: 'whatsapp',
    },
  ],
};

export default notificacoes;
