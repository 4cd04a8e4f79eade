// The midia family's panel views, loaded when a window first shows one.
import { BotaoPainel, Icone, formatarDuracao } from '../base';
import { t } from './textos';
import { useMidia, usePosicao, textoAlternar, Capa } from './vistas';

export function PainelMidia() {
  const m = useMidia();
  const v = m.valor;
  const posicao = usePosicao(m);
  if (!v) return <p class="midia-painel midia-aviso">{t('comum.carregando')}</p>;
  const detalhes = [v.album, v.app].filter(Boolean).join(' · ');
  const rotulo = textoAlternar(v);
  return (
    <div class={m.tocandoAlgo ? 'midia-painel' : 'midia-painel vazio'}>
      <div class="midia-cabeca">
        <span class="midia-capa-grande">
          <Capa v={v} lado={m.tocandoAlgo ? 88 : 40} icone={m.tocandoAlgo ? 40 : 24} />
        </span>
        <div class="midia-textos">
          <strong class="midia-titulo-grande" title={v.titulo}>
            {v.titulo}
          </strong>
          {v.artista && <span class="midia-artista">{v.artista}</span>}
          {detalhes && <small class="midia-detalhes">{detalhes}</small>}
        </div>
      </div>
      {posicao !== null && v.duracao !== null && (
        <div class="midia-progresso">
          <span
            class="midia-medidor"
            role="meter"
            aria-valuemin={0}
            aria-valuemax={Math.round(v.duracao)}
            aria-valuenow={Math.round(posicao)}
            aria-label={t('midia.posicao')}
          >
            <span style={{ width: `${v.duracao > 0 ? (posicao / v.duracao) * 100 : 0}%` }} />
          </span>
          <span class="midia-tempos">
            <span>{formatarDuracao(posicao)}</span>
            <span>{formatarDuracao(v.duracao)}</span>
          </span>
        </div>
      )}
      <div class="midia-botoes">
        <button
          type="button"
          class="painel-botao painel-botao-secundario painel-botao-circular"
          aria-label={t('midia.anterior')}
          title={t('midia.anterior')}
          disabled={!v.podeVoltar}
          onClick={() => m.comando('anterior')}
        >
          <Icone nome="anterior" />
        </button>
        <BotaoPainel circular tipo="primario" aria-label={rotulo} title={rotulo} onClick={() => m.comando('alternar')}>
          <Icone nome={v.tocando ? 'pausar' : 'tocar'} tamanho={20} />
        </BotaoPainel>
        <button
          type="button"
          class="painel-botao painel-botao-secundario painel-botao-circular"
          aria-label={t('midia.proxima')}
          title={t('midia.proxima')}
          disabled={!v.podeAvancar}
          onClick={() => m.comando('proxima')}
        >
          <Icone nome="proxima" />
        </button>
      </div>
      {m.semPlayer && (
        <p class="midia-sem-player" role="status">
          {t('midia.semPlayer')}
        </p>
      )}
    </div>
  );
}
