// The computer's temperature (`temperatura`).
import './estilos.css';
import type { FamiliaWidgets } from '../base';
import { useAcoesMenuTemperatura } from './menu';
import { CompactoTemperatura } from './vistas';

const temperatura: FamiliaWidgets = {
  nome: 'temperatura',
  escopo: ['temperatura'],
  widgets: [{ id: 'temperatura', Compacto: CompactoTemperatura, useAcoesMenu: useAcoesMenuTemperatura }],
};

export default temperatura;
