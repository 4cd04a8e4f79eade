// The countdown timer and the stopwatch: tiles with their own start/pause control, and panels.
import { useEffect, useRef } from 'preact/hooks';
import {
  Anel,
  ControleLadrilho,
  Icone,
  Ladrilho,
  formatarDuracao,
  formatoAtual,
  nomeDoWidget,
  pulsoDoContador,
  useOpcoes,
} from '../base';
import {
  correndo,
  cronometro,
  decorrido,
  formatarCronometro,
  linhasVoltas,
  presetsMinutos,
  restanteTemporizador,
  segundosAbaixo,
  temporizador,
  totalTemporizador,
} from './logica';
import { opcoesCronometro, opcoesTemporizador } from './opcoes';
import { t } from './textos';

// A failed save of a running count is logged, not shown: the tile has no room for it.
const silencioso = { silencioso: true };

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

export function PainelTemporizador() {
  const { o, mudar, pronto } = useOpcoes(opcoesTemporizador);
  const ativo = correndo(o);
  const agora = pulsoDoContador(ativo, 1000);
  const resta = restanteTemporizador(o, agora);
  const total = totalTemporizador(o);
  useFimNaBarra(temporizador.fim(o, agora), o.fimEm, (m) => mudar(m, silencioso));

  // Showing the panel is seeing the finish.
  useEffect(() => {
    if (pronto && o.acabou) void mudar(temporizador.visto(), silencioso);
  }, [pronto, o.acabou, mudar]);

  const principal = ativo ? 'foco.parar' : o.restante != null && resta < total ? 'foco.continuar' : 'foco.comecar';
  return (
    <div class="temporizador-painel">
      <div class="widget-cartao">
        <div class="temporizador-anel">
          <Anel pct={ativo || o.restante != null ? 100 - (resta / total) * 100 : 0} alerta={101} tamanho={120} />
          <span class="temporizador-tempo">{formatarDuracao(segundosAbaixo(resta))}</span>
        </div>
        <div class="widget-botoes">
          <button
            type="button"
            class="widget-botao-texto primario"
            onClick={() =>
              void mudar(ativo ? temporizador.pausar(o, Date.now()) : temporizador.comecar(o, Date.now()), silencioso)
            }
          >
            {t(principal)}
          </button>
          <button
            type="button"
            class="widget-botao-texto"
            disabled={!ativo && resta === total}
            onClick={() => void mudar(temporizador.zerar(), silencioso)}
          >
            {t('foco.zerar')}
          </button>
        </div>
        <div class="presets" role="group" aria-label={t('dia.duracao')}>
          {presetsMinutos.map((n) => (
            <button
              key={n}
              type="button"
              class={n === o.minutos ? 'pilula ativa' : 'pilula'}
              aria-pressed={n === o.minutos}
              disabled={ativo}
              onClick={() => void mudar(temporizador.escolher(n), silencioso)}
            >
              {t('foco.min', { n })}
            </button>
          ))}
        </div>
      </div>
    </div>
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

export function PainelCronometro() {
  const { o, mudar } = useOpcoes(opcoesCronometro);
  const ativo = correndo(o);
  const agora = pulsoDoContador(ativo, 100);
  const ms = decorrido(o, agora);
  const locale = formatoAtual();
  const duracao = (s: number) => formatarDuracao(s);
  const principal = ativo ? 'foco.parar' : o.acumulado > 0 ? 'foco.continuar' : 'foco.comecar';
  const voltas = linhasVoltas(o.voltas);
  return (
    <div class="cronometro-painel">
      <div class="widget-cartao">
        <div class="cronometro-grande">{formatarCronometro(ms, locale, duracao)}</div>
        <div class="widget-botoes">
          <button
            type="button"
            class="widget-botao-texto primario"
            onClick={() =>
              void mudar(ativo ? cronometro.pausar(o, Date.now()) : cronometro.comecar(o, Date.now()), silencioso)
            }
          >
            {t(principal)}
          </button>
          <button
            type="button"
            class="widget-botao-texto"
            disabled={!ativo && o.acumulado === 0}
            onClick={() => void mudar(cronometro.zerar(), silencioso)}
          >
            {t('foco.zerar')}
          </button>
          {ativo && (
            <button
              type="button"
              class="widget-botao-texto"
              onClick={() => void mudar(cronometro.volta(o, ms), silencioso)}
            >
              {t('dia.volta')}
            </button>
          )}
        </div>
      </div>
      {voltas.length > 0 && (
        <ol class="voltas" reversed>
          {voltas.map((v) => (
            <li key={v.n}>
              <span>{t('dia.voltaN', { n: v.n })}</span>
              <span class="fraco">{formatarCronometro(v.parcial, locale, duracao)}</span>
              <b>{formatarCronometro(v.total, locale, duracao)}</b>
            </li>
          ))}
        </ol>
      )}
    </div>
  );
}
