// Imported first by the page's entry, so that the formatters' warm-up starts before the rest of the
// page's code is evaluated (see tempo/aquecimento.ts). Only the bar's page: its first render is on
// the program's start; a panel is built as a spare before it is needed, and the settings window
// shares the bar's web process, whose data is loaded by then.
import { tipoDaJanela } from './raizes/tipo';
import { aquecerFormatos } from './tempo/aquecimento';

if (tipoDaJanela() === 'barra') aquecerFormatos();
