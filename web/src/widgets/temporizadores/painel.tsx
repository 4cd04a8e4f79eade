// The temporizadores family's panel views, loaded when a window first shows one.
import { useEffect } from 'preact/hooks';
import { Anel, formatarDuracao, formatoAtual, pulsoDoContador, useOpcoes } from '../base';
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
import { useFimNaBarra, silencioso } from './vistas';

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
