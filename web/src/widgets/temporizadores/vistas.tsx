// The countdown timer and the stopwatch: tiles with their own start/pause control, and panels.
import { useEffect, useRef } from 'preact/hooks';
import {
  Anel,
  ControleLadrilho,
  Icone,
  Ladrilho,
  formatarDuracao,
  nomeDoWidget,
  pulsoDoContador,
  useOpcoes,
} from '../base';
import {
  correndo,
  cronometro,
  decorrido,
  restanteTemporizador,
  segundosAbaixo,
  temporizador,
  totalTemporizador,
} from './logica';
import { opcoesCronometro, opcoesTemporizador } from './opcoes';
import { t } from './textos';

// A failed save of a running count is logged, not shown: the tile has no room for it.
export const silencioso = { silencioso: true };

/** Only the bar window writes a finish, so several open windows never write it twice. */
export function ehJanelaDaBarra(): boolean {
  return document.documentElement.classList.contains('janela-barra');
}

/**
 * Writes the finish of a running count from the bar window only, one write at a time, and again at a later
 * rendering for as long as the stored state still shows the count running past its end (a save that failed, or
 * another window's save that put the running count back).
 */
export function useFimNaBarra<T>(
  fim: Partial<T> | null,
  fimEm: number | null | undefined,
  escrever: (m: Partial<T>) => unknown,
) {
  const escrevendo = useRef(false);
  const ultima = useRef(-Infinity);
  useEffect(() => {
    // At most one attempt a second: the count's own tick brings the next one.
    if (!fim || fimEm == null || !ehJanelaDaBarra() || escrevendo.current || Date.now() - ultima.current < 1000) return;
    escrevendo.current = true;
    ultima.current = Date.now();
    const livre = () => {
      escrevendo.current = false;
    };
    Promise.resolve(escrever(fim)).then(livre, livre);
  });
}

const nomeTemporizador = () => nomeDoWidget({ id: 'temporizador', nome: 'Temporizador' });
const nomeCronometro = () => nomeDoWidget({ id: 'cronometro', nome: 'Cronômetro' });

export function BotaoAlternar({ correndo: c, alternar }: { correndo: boolean; alternar: () => void }) {
  const rotulo = t(c ? 'foco.parar' : 'foco.comecar');
  return (
    <ControleLadrilho className="midia-alternar" aria-label={rotulo} title={rotulo} onClick={alternar}>
      <Icone nome={c ? 'pausar' : 'tocar'} tamanho={13} />
    </ControleLadrilho>
  );
}

// ---- countdown

export function CompactoTemporizador() {
  const { o, mudar } = useOpcoes(opcoesTemporizador);
  const ativo = correndo(o);
  const agora = pulsoDoContador(ativo, 1000);
  const resta = restanteTemporizador(o, agora);
  useFimNaBarra(temporizador.fim(o, agora), o.fimEm, (m) => mudar(m, silencioso));
  const texto = formatarDuracao(segundosAbaixo(resta));
  const alternar = () =>
    void mudar(ativo ? temporizador.pausar(o, Date.now()) : temporizador.comecar(o, Date.now()), silencioso);
  const icone = ativo ? (
    <Anel pct={100 - (resta / totalTemporizador(o)) * 100} alerta={101} />
  ) : (
    <Icone nome="ampulheta" />
  );
  return (
    <Ladrilho
      className={o.acabou ? 'temporizador acabou' : 'temporizador'}
      icone={icone}
      rotulo={o.acabou ? t('dia.acabou') : nomeTemporizador()}
      rotuloSoGrande={!o.acabou}
      valorAcessivel={o.acabou ? t('dia.acabou') : texto}
      comControles
    >
      <span class="valor">{texto}</span>
      <BotaoAlternar correndo={ativo} alternar={alternar} />
    </Ladrilho>
  );
}

// ---- stopwatch

export function CompactoCronometro() {
  const { o, mudar } = useOpcoes(opcoesCronometro);
  const ativo = correndo(o);
  const agora = pulsoDoContador(ativo, 1000);
  const texto = formatarDuracao(segundosAbaixo(decorrido(o, agora)));
  const alternar = () =>
    void mudar(ativo ? cronometro.pausar(o, Date.now()) : cronometro.comecar(o, Date.now()), silencioso);
  return (
    <Ladrilho
      className="cronometro"
      icone={<Icone nome="cronometro" />}
      rotulo={nomeCronometro()}
      rotuloSoGrande
      valorAcessivel={texto}
      comControles
    >
      <span class="valor">{texto}</span>
      <BotaoAlternar correndo={ativo} alternar={alternar} />
    </Ladrilho>
  );
}
