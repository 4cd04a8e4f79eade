// The discos family's panel views, loaded when a window first shows one.
import { BotaoAcaoWindows, Icone, formatarGigabytes, formatarPorcento, useConsulta } from '../base';
import { alertaDisco, porcentagemUsada, previsaoDoDisco, tituloDoDisco, type Disco, type Quando } from './logica';
import { t, tPlural } from './textos';

function textoDoQuando(q: Quando): string {
  switch (q.tipo) {
    case 'dias1':
      return t('computador.emDias1');
    case 'dias':
      return t('computador.emDias', { n: q.n });
    case 'meses':
      return t('computador.emMeses', { n: q.n });
    default:
      return t('computador.emAnos');
  }
}

/** The forecast sentence of a drive, and whether it is an alert. */
export function textoDaPrevisao(d: Disco): { texto: string; alerta: boolean } {
  const p = previsaoDoDisco(d);
  if (p.tipo === 'depois') return { texto: t('computador.previsaoDepois'), alerta: false };
  if (p.tipo === 'estavel') return { texto: tPlural('computador.estavel', p.dias), alerta: false };
  return {
    texto: t('computador.enche', { quando: textoDoQuando(p.quando), porSemana: formatarGigabytes(p.porSemana) }),
    alerta: p.alerta,
  };
}

function CartaoDisco({ d }: { d: Disco }) {
  const usado = porcentagemUsada(d);
  const alerta = usado >= alertaDisco;
  const previsao = textoDaPrevisao(d);
  return (
    <section class="widget-cartao discos-cartao">
      <h3 class="discos-titulo">
        <span>{tituloDoDisco(d)}</span>
        <span class={alerta ? 'alerta' : undefined}>{formatarPorcento(usado)}</span>
      </h3>
      <span class="discos-medidor" aria-hidden="true">
        <span class={alerta ? 'alerta' : undefined} style={{ width: `${Math.min(100, Math.max(0, usado))}%` }} />
      </span>
      <small class="fraco">
        {t('computador.livresDe', { livre: formatarGigabytes(d.livre), total: formatarGigabytes(d.total) })}
      </small>
      <span class={previsao.alerta ? 'discos-previsao alerta' : 'discos-previsao'}>
        <Icone nome="tendencia" tamanho={14} />
        {previsao.texto}
      </span>
    </section>
  );
}

export function PainelDiscos() {
  const { valor } = useConsulta('discos', {}, 10_000);
  if (!valor) return <p class="fraco discos-painel">{t('comum.carregando')}</p>;
  return (
    <div class="discos-painel">
      {valor.map((d) => (
        <CartaoDisco key={d.letra} d={d} />
      ))}
      <BotaoAcaoWindows qual="armazenamento">{t('computador.abrirArmazenamento')}</BotaoAcaoWindows>
    </div>
  );
}
