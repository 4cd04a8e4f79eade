// The desempenho family's options editor views, loaded when a window first shows one.
import { LinhaInterruptor, LinhaPainel, SecaoPainel, type PropsOpcoes } from '../base';
import { podeDesligar } from './logica';
import { formatosDesempenho, opcoesDesempenho, type FormatoDesempenho, type MedidaDesempenho } from './opcoes';
import { t, type ChaveTexto } from './textos';

const titulosDasMedidas: readonly [MedidaDesempenho, ChaveTexto][] = [
  ['cpu', 'desempenho.processador'],
  ['memoria', 'desempenho.memoria'],
  ['rede', 'desempenho.velocidadeRede'],
];

const titulosDosFormatos: Readonly<Record<FormatoDesempenho, ChaveTexto>> = {
  automatico: 'desempenho.automatico',
  compacto: 'desempenho.compacto',
  detalhado: 'desempenho.detalhado',
};

export function OpcoesDesempenhoEditor({ opcoes, mudar }: PropsOpcoes) {
  const o = opcoesDesempenho.ler(opcoes);
  return (
    <div class="desempenho-opcoes">
      <SecaoPainel titulo={t('menu.opcoes.naBarra')}>
        {titulosDasMedidas.map(([m, chave]) => (
          <LinhaInterruptor
            key={m}
            titulo={t(chave)}
            ligado={o[m]}
            disabled={!podeDesligar(o, m)}
            mudar={(ligado) => mudar({ ...o, [m]: ligado })}
          />
        ))}
      </SecaoPainel>
      <SecaoPainel>
        <LinhaPainel
          titulo={t('desempenho.formato')}
          subtitulo={t('desempenho.automaticoDica')}
          valor={
            <span class="desempenho-segmentos" role="radiogroup" aria-label={t('desempenho.formato')}>
              {formatosDesempenho.map((f) => (
                <button
                  key={f}
                  type="button"
                  role="radio"
                  aria-checked={o.formato === f}
                  class={o.formato === f ? 'ativo' : undefined}
                  onClick={() => mudar({ ...o, formato: f })}
                >
                  {t(titulosDosFormatos[f])}
                </button>
              ))}
            </span>
          }
        />
      </SecaoPainel>
    </div>
  );
}
