// The options of the timer, the stopwatch and the focus cycle: running counts are stored as the
// instant they end or began, so they go on across windows, reloads and restarts.
import { tipoOpcoes, type Opcoes } from '../base';
import {
  lerFoco,
  padraoCronometro,
  padraoFoco,
  padraoTemporizador,
  type OpcoesCronometro,
  type OpcoesFoco,
  type OpcoesTemporizador,
} from './logica';

export function lerTemporizador(o: Opcoes): OpcoesTemporizador {
  const minutos = Number(o.minutos);
  return {
    minutos: Number.isFinite(minutos) && minutos > 0 ? minutos : padraoTemporizador.minutos,
    fimEm: typeof o.fimEm === 'number' ? o.fimEm : null,
    restante: typeof o.restante === 'number' ? o.restante : null,
    acabou: o.acabou === true,
  };
}

export function lerCronometro(o: Opcoes): OpcoesCronometro {
  return {
    inicioEm: typeof o.inicioEm === 'number' ? o.inicioEm : null,
    acumulado: typeof o.acumulado === 'number' ? o.acumulado : 0,
    voltas: Array.isArray(o.voltas) ? o.voltas.filter((v): v is number => typeof v === 'number') : [],
  };
}

export const opcoesTemporizador = tipoOpcoes<OpcoesTemporizador>('temporizador', padraoTemporizador, lerTemporizador);
export const opcoesCronometro = tipoOpcoes<OpcoesCronometro>('cronometro', padraoCronometro, lerCronometro);
export const opcoesFoco = tipoOpcoes<OpcoesFoco>('foco', padraoFoco, (o) => lerFoco(o));
