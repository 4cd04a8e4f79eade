// Photos of the photo service as the desktop wallpaper, on the service-connector frame (key entry,
// theme option, error tile, disconnect footer).
import './estilos.css';
import type { FamiliaWidgets } from '../base';
import { visoesPapel } from './vistas';

const papel: FamiliaWidgets = {
  nome: 'papel',
  escopo: ['papel', 'papel-painel'],
  widgets: [visoesPapel],
};

export default papel;
