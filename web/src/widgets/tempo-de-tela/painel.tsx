// The tempo-de-tela family's panel views, loaded when a window first shows one.
import { formatoAtual, invoke, registrarFalha, useConsulta, type PropsCompacto } from '../base';
import {
  alturasDosDias,
  barrasDasHoras,
  formatarTempo,
  horaDePico,
  rotuloDaHora,
  rotuloDoDia,
  type TempoDeTela,
} from './logica';
import { t } from './textos';

function GraficoHoras({ v }: { v: TempoDeTela }) {
  const barras = barrasDasHoras(v.horas, v.horaAgora);
  if (!barras) return null;
  const formato = formatoAtual();
  const pico = horaDePico(v.horas);
  const rotulo =
    pico === null
      ? t('ferramentas.porHora')
      : t('ferramentas.picoHora', { hora: rotuloDaHora(pico, formato), tempo: formatarTempo(v.horas[pico]) });
  return (
    <>
      <div class="tempo-tela-horas" role="img" aria-label={rotulo}>
        {barras.map((b, i) => (
          <span
            key={i}
            class={b.futura ? 'tempo-tela-hora futura' : 'tempo-tela-hora'}
            title={`${rotuloDaHora(i, formato)}: ${formatarTempo(v.horas[i])}`}
          >
            <span style={{ height: `${b.altura * 100}%` }} />
          </span>
        ))}
      </div>
      <div class="tempo-tela-eixo fraco" aria-hidden="true">
        {[0, 6, 12, 18].map((h) => (
          <span key={h}>{rotuloDaHora(h, formato)}</span>
        ))}
      </div>
    </>
  );
}

function CartaoDias({ dias }: { dias: TempoDeTela['dias'] }) {
  const alturas = alturasDosDias(dias);
  const formato = formatoAtual();
  return (
    <section class="widget-cartao tempo-tela-cartao">
      <h3>{dias.length === 1 ? t('ferramentas.ultimoDia') : t('ferramentas.ultimosDias', { n: dias.length })}</h3>
      <div class="tempo-tela-dias">
        {dias.map(([dia, s], i) => (
          <div key={dia} class="tempo-tela-dia" title={dia}>
            <small>{formatarTempo(s)}</small>
            <span class="tempo-tela-coluna">{s > 0 && <span style={{ height: `${alturas[i] * 100}%` }} />}</span>
            <small class="fraco">{rotuloDoDia(dia, formato)}</small>
          </div>
        ))}
      </div>
    </section>
  );
}

export function PainelTempoDeTela(_: PropsCompacto) {
  const c = useConsulta('tempo_de_tela', {}, 15_000);
  const v = c.valor;
  if (!v) return <p class="fraco tempo-tela-painel">{t('comum.carregando')}</p>;
  const apps = v.apps.slice(0, 8);
  const maior = v.apps[0]?.segundos || 1;
  const apagar = () => {
    invoke('tempo_de_tela', { apagar: true })
      .then((r) => c.setValor(r))
      .catch(registrarFalha('tempo-de-tela', 'apagar'));
  };
  return (
    <div class="tempo-tela-painel">
      <section class="widget-cartao tempo-tela-cartao">
        <h3>
          {t('relogios.hoje')} <b>{formatarTempo(v.total)}</b>
        </h3>
        <GraficoHoras v={v} />
      </section>
      {v.dias.length > 0 && <CartaoDias dias={v.dias} />}
      {v.apps.length === 0 && <p class="fraco">{t('ferramentas.contando')}</p>}
      {apps.length > 0 && (
        <ul class="tempo-tela-apps">
          {apps.map((a) => (
            <li key={a.nome}>
              <span class="tempo-tela-nome">{a.nome}</span>
              <span class="tempo-tela-medidor" aria-hidden="true">
                <span style={{ width: `${(a.segundos / maior) * 100}%` }} />
              </span>
              <b>{formatarTempo(a.segundos)}</b>
            </li>
          ))}
        </ul>
      )}
      <p class="fraco tempo-tela-rodape">
        {t('ferramentas.soNestePc')}{' '}
        <button type="button" class="tempo-tela-link" onClick={apagar}>
          {t('ferramentas.apagarHistorico')}
        </button>
      </p>
    </div>
  );
}
