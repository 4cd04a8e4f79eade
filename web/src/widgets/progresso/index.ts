// Day, month and year progress tiles.
import './estilos.css';
import { itensAbrirCalendario, type FamiliaWidgets } from '../base';
import { periodos } from './logica';
import { criarCompactoProgresso } from './vistas';

// No panel of their own: the menu's "open calendar" item opens the clock's calendar panel on the tile.
const progresso: FamiliaWidgets = {
  nome: 'progresso',
  escopo: ['rl-progresso'],
  widgets: periodos.map((p) => ({
    id: p.id,
    opcoesPadrao: {},
    Compacto: criarCompactoProgresso(p.periodo, p.tick),
    useAcoesMenu: () => itensAbrirCalendario('relogio'),
  })),
};

export default progresso;
