// The dinheiro family's options editor views, loaded when a window first shows one.
import { LinhaPainel, SecaoPainel } from '../base';
import { moedasCripto } from './logica-cripto';
import { t } from './textos';
import { useEscolha } from './painel-cripto';

export function OpcoesCripto() {
  const escolha = useEscolha();
  return (
    <SecaoPainel titulo={t('menu.opcoes.naBarra')} className="cr-opcoes">
      {moedasCripto.map((m) => (
        <LinhaPainel
          key={m.sigla}
          como="label"
          titulo={m.sigla}
          subtitulo={m.nome}
          valor={
            <input
              type="checkbox"
              role="switch"
              class="interruptor"
              checked={escolha.moedas.includes(m.sigla)}
              disabled={escolha.bloqueada(m.sigla)}
              onChange={() => escolha.escolher(m.sigla)}
            />
          }
        />
      ))}
    </SecaoPainel>
  );
}
