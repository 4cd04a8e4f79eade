// The bateria family's panel views, loaded when a window first shows one.
import { Icone, LinhaPainel, SecaoPainel } from '../base';
import { bateriaFraca } from './logica';
import { t } from './textos';
import { useBateria, IconeBateria, textoDaSituacao } from './vistas';

export function PainelBateria() {
  const { b } = useBateria();
  if (b === undefined) return <p class="fraco bateria-painel">{t('comum.carregando')}</p>;
  if (b === null) {
    return (
      <SecaoPainel className="bateria-painel">
        <LinhaPainel
          icone={<Icone nome="plugueEnergia" tamanho={20} />}
          titulo={t('bateria.semBateria')}
          subtitulo={t('bateria.semBateriaDica')}
        />
      </SecaoPainel>
    );
  }
  const fraca = bateriaFraca(b);
  return (
    <div class="bateria-painel">
      <section class="widget-cartao bateria-cartao">
        {b.naTomada ? <Icone nome="plugueEnergia" tamanho={20} /> : <IconeBateria pct={b.pct} alerta={fraca} />}
        <span class={fraca ? 'bateria-grande alerta' : 'bateria-grande'}>{`${b.pct}%`}</span>
        <span class="fraco">{textoDaSituacao(b)}</span>
      </section>
    </div>
  );
}
