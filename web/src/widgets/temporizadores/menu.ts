// The tile menus of the timer, the stopwatch and the focus cycle: start or pause, and reset.
// They run in the menu's panel window and write only the changed members.
import { gravarOpcoes, itensAlternarZerar, lerOpcoes, type Configuracao, type ItemMenu } from '../base';
import { correndo, cronometro, foco, temporizador } from './logica';
import { opcoesCronometro, opcoesFoco, opcoesTemporizador } from './opcoes';
import { t } from './textos';

export function useAcoesMenuTemporizador(config: Configuracao): ItemMenu[] {
  const o = lerOpcoes(opcoesTemporizador, config);
  return itensAlternarZerar({
    correndo: correndo(o),
    comecar: () => gravarOpcoes(opcoesTemporizador, temporizador.comecar(o, Date.now())),
    parar: () => gravarOpcoes(opcoesTemporizador, temporizador.pausar(o, Date.now())),
    zerar: () => gravarOpcoes(opcoesTemporizador, temporizador.zerar()),
  });
}

export function useAcoesMenuCronometro(config: Configuracao): ItemMenu[] {
  const o = lerOpcoes(opcoesCronometro, config);
  return itensAlternarZerar({
    correndo: correndo(o),
    comecar: () => gravarOpcoes(opcoesCronometro, cronometro.comecar(o, Date.now())),
    parar: () => gravarOpcoes(opcoesCronometro, cronometro.pausar(o, Date.now())),
    zerar: () => gravarOpcoes(opcoesCronometro, cronometro.zerar()),
  });
}

export function useAcoesMenuFoco(config: Configuracao): ItemMenu[] {
  const o = lerOpcoes(opcoesFoco, config);
  const itens = itensAlternarZerar({
    correndo: correndo(o),
    comecar: () => gravarOpcoes(opcoesFoco, foco.comecar(o, Date.now())),
    parar: () => gravarOpcoes(opcoesFoco, foco.pausar(o, Date.now())),
    zerar: () => gravarOpcoes(opcoesFoco, foco.zerarCiclo()),
  });
  return itens.map((i) => (i.id === 'zerar' ? { ...i, texto: t('menu.widget.zerarCiclo') } : i));
}
