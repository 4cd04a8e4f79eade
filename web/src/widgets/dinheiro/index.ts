// Money on the bar: the central bank's exchange rates, Selic and IPCA, the currency converter,
// crypto prices and stock quotes.
import './estilos.css';
import { sobDemanda, partilhar, type ContextoBusca, type FamiliaWidgets, type VisoesWidget } from '../base';
import { lerConversor, lerMoeda, lerTaxa, type IdMoeda, type IdTaxa } from './logica';
import { lerCripto } from './logica-cripto';
import { menuConversor, menuCripto, menuMoeda, menuTaxa } from './menu';
import { opcoesCripto } from './opcoes';
import { CompactoConversor, compactoMoeda, compactoTaxa } from './vistas';
import { acaoGrafico, acoesB3, acoesEua } from './vistas-acoes';
import { CompactoCripto } from './vistas-cripto';

const moeda = (id: IdMoeda): VisoesWidget => ({
  id,
  opcoesPadrao: {},
  buscar: (ctx: ContextoBusca) => lerMoeda(ctx, id),
  intervaloSeg: 1800,
  Compacto: compactoMoeda(id),
  Painel: sobDemanda(() => import('./painel').then((m) => m.painelMoeda(id))),
  useAcoesMenu: menuMoeda(id),
  tamanhoPainel: { largura: 300, altura: 210 },
});

const taxa = (id: IdTaxa): VisoesWidget => ({
  id,
  opcoesPadrao: {},
  buscar: (ctx: ContextoBusca) => lerTaxa(ctx, id),
  intervaloSeg: 21600,
  Compacto: compactoTaxa(id),
  useAcoesMenu: menuTaxa(id),
});

const leitorCambio = { id: 'conversor', opcoesPadrao: {}, buscar: lerConversor, intervaloSeg: 3600 };
partilhar({ leitorCambio });

const dinheiro: FamiliaWidgets = {
  nome: 'dinheiro',
  escopo: [
    'dn-moeda',
    'dn-taxa',
    'dn-conversor',
    'dn-conversor-painel',
    'dn-painel',
    'dn-sem-dados',
    'dn-ladrilhos',
    'dn-acoes',
    'dn-grafico',
    'cr-painel',
    'cr-opcoes',
  ],
  widgets: [
    moeda('dolar'),
    moeda('euro'),
    moeda('libra'),
    taxa('selic'),
    taxa('ipca'),
    {
      id: 'conversor',
      opcoesPadrao: {},
      buscar: leitorCambio.buscar,
      intervaloSeg: leitorCambio.intervaloSeg,
      Compacto: CompactoConversor,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelConversor)),
      useAcoesMenu: menuConversor,
      tamanhoPainel: { largura: 300, altura: 240 },
    },
    {
      id: 'cripto',
      opcoesPadrao: { ...opcoesCripto.padrao },
      buscar: lerCripto,
      intervaloSeg: 300,
      Compacto: CompactoCripto,
      Painel: sobDemanda(() => import('./painel-cripto').then((m) => m.PainelCripto)),
      Opcoes: sobDemanda(() => import('./editor-cripto').then((m) => m.OpcoesCripto)),
      useAcoesMenu: menuCripto,
      tamanhoPainel: { largura: 340, altura: 500 },
    },
    acoesB3,
    acaoGrafico,
    acoesEua,
  ],
};

export default dinheiro;
