// Figures from the user's own accounts: unread mail, followers, search clicks, today's sales and
// receipts, YouTube subscribers and a public Instagram profile.
import './estilos.css';
import { sobDemanda, acoesDePerfil, type FamiliaWidgets } from '../base';
import { lerInstagram, perfilValido } from './logica';
import { opcoesInstagram } from './opcoes';
import { CompactoInstagram, gmail, outlook, searchConsole, x, youtube } from './vistas';
import { mercadoLivre, mercadoPago } from './vistas-mercado';

const contasUsuario: FamiliaWidgets = {
  nome: 'contas-usuario',
  escopo: ['oauth-painel', 'ml-painel', 'mp-painel', 'ml-ladrilho', 'mp-ladrilho', 'ig-painel', 'ig-opcoes'],
  widgets: [
    gmail,
    outlook,
    x,
    searchConsole,
    mercadoLivre,
    mercadoPago,
    youtube,
    {
      id: 'instagram',
      opcoesPadrao: { ...opcoesInstagram.padrao },
      marcaMenu: 'instagram',
      buscar: lerInstagram,
      intervaloSeg: 3600,
      Compacto: CompactoInstagram,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelInstagram)),
      Opcoes: sobDemanda(() => import('./editor').then((m) => m.OpcoesInstagram)),
      useAcoesMenu: acoesDePerfil(perfilValido),
      semCabecalho: true,
      tamanhoPainel: { largura: 380, altura: 240 },
    },
  ],
};

export default contasUsuario;
