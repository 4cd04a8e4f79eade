// The desempenho family's panel views, loaded when a window first shows one.
import { Icone, formatarGigabytes, formatarPorcento, formatarTaxa, useConsulta } from '../base';
import { alertaDesempenho, numero, pisoDaRede, serie } from './logica';
import { t } from './textos';
import { GraficoMinuto } from './vistas';

function TituloDoCartao({ titulo, pct }: { titulo: string; pct?: number }) {
  return (
    <h3 class="desempenho-titulo">
      <span>{titulo}</span>
      {pct !== undefined && <span class={pct >= alertaDesempenho ? 'alerta' : undefined}>{formatarPorcento(pct)}</span>}
    </h3>
  );
}

export function PainelDesempenho() {
  const { valor: m } = useConsulta('medidas', { historico: true }, 1000);
  if (!m) return <p class="fraco desempenho-painel">{t('comum.carregando')}</p>;
  const cpu = numero(m.cpu);
  const memoria = numero(m.memoria);
  return (
    <div class="desempenho-painel">
      <section class="widget-cartao desempenho-cartao">
        <TituloDoCartao titulo={t('desempenho.processador')} pct={cpu} />
        <GraficoMinuto series={[{ valores: serie(m.historico) }]} maximo={100} />
      </section>
      <section class="widget-cartao desempenho-cartao">
        <TituloDoCartao titulo={t('desempenho.memoria')} pct={memoria} />
        <span class="desempenho-medidor" aria-hidden="true">
          <span
            class={memoria >= alertaDesempenho ? 'alerta' : undefined}
            style={{ width: `${Math.min(100, Math.max(0, memoria))}%` }}
          />
        </span>
        <small class="fraco desempenho-memoria-texto">
          {t('desempenho.memoriaEmUso', {
            usada: formatarGigabytes(m.memoriaUsada),
            total: formatarGigabytes(m.memoriaTotal),
          })}
        </small>
      </section>
      <section class="widget-cartao desempenho-cartao">
        <TituloDoCartao titulo={t('desempenho.rede')} />
        <GraficoMinuto
          series={[
            { valores: serie(m.historicoRecebido), tom: 'recebido' },
            { valores: serie(m.historicoEnviado), tom: 'enviado' },
          ]}
          piso={pisoDaRede}
        />
        <span class="desempenho-linha recebido">
          <Icone nome="baixa" tamanho={14} />
          {t('desempenho.recebendo')}
          <b>{formatarTaxa(numero(m.baixando))}</b>
        </span>
        <span class="desempenho-linha enviado">
          <Icone nome="sobe" tamanho={14} />
          {t('desempenho.enviando')}
          <b>{formatarTaxa(numero(m.enviando))}</b>
        </span>
      </section>
    </div>
  );
}
