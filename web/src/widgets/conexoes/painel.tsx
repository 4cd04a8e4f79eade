// The conexoes family's panel views, loaded when a window first shows one.
import { Icone, LinhaPainel, SecaoPainel } from '../base';
import { iconeConexao, iconeDoRadio, type Radio } from './logica';
import { t } from './textos';
import { EstadoConexoes, nomeDoRadio, abrirAjustes, useConexoes, textoDoNome } from './vistas';

function Interruptor({ ligado, mudar, rotulo }: { ligado: boolean; mudar: (v: boolean) => void; rotulo: string }) {
  return (
    <input
      type="checkbox"
      class="conexoes-interruptor"
      role="switch"
      aria-label={rotulo}
      checked={ligado}
      onChange={(e) => mudar(e.currentTarget.checked)}
    />
  );
}

function LinhaDoRadio({ qual, ligado, definir }: { qual: Radio; ligado: boolean; definir: EstadoConexoes['definir'] }) {
  return (
    <LinhaPainel
      className={`conexoes-${qual}`}
      icone={<Icone nome={iconeDoRadio(qual, ligado)} tamanho={20} />}
      titulo={nomeDoRadio(qual)}
      subtitulo={
        <button type="button" class="widget-botao-texto conexoes-ajustes" onClick={() => void abrirAjustes(qual)}>
          {t(qual === 'wifi' ? 'conexoes.ajustesWifi' : 'conexoes.ajustesBluetooth')}
        </button>
      }
      valor={<Interruptor ligado={ligado} rotulo={nomeDoRadio(qual)} mudar={(v) => definir(qual, v)} />}
    />
  );
}

export function PainelConexoes() {
  const { estado, erro, definir } = useConexoes(2000);
  if (!estado) return <p class="conexoes-painel painel-carregando">{t('comum.carregando')}</p>;
  const detalhes = estado.rede
    ? [
        t(estado.rede.internet ? 'conexoes.comInternet' : 'conexoes.semInternet'),
        ...(estado.rede.sinal !== null ? [t('conexoes.sinal', { n: estado.rede.sinal })] : []),
      ].join(' · ')
    : undefined;
  return (
    <div class="conexoes-painel">
      <SecaoPainel titulo={t('conexoes.rotulo')}>
        <LinhaPainel
          className="conexoes-rede"
          icone={<Icone nome={iconeConexao(estado)} tamanho={20} />}
          titulo={textoDoNome(estado)}
          subtitulo={detalhes}
        />
        {estado.wifi !== null && <LinhaDoRadio qual="wifi" ligado={estado.wifi} definir={definir} />}
        {estado.bluetooth !== null && <LinhaDoRadio qual="bluetooth" ligado={estado.bluetooth} definir={definir} />}
        {estado.wifi === null && estado.bluetooth === null && (
          <LinhaPainel className="conexoes-sem-radios" titulo={t('conexoes.semRadios')} />
        )}
      </SecaoPainel>
      {erro !== null && (
        <p class="conexoes-erro" role="status">
          {erro}
        </p>
      )}
    </div>
  );
}
