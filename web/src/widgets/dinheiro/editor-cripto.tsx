// The dinheiro family's options editor views, loaded when a window first shows one.
import { LinhaInterruptor, SecaoPainel } from '../base';
import { moedasCripto } from './logica-cripto';
import { t } from './textos';
import { useEscolha } from './painel-cripto';

export function OpcoesCripto() {
  const escolha = useEscolha();
  return (
    <SecaoPainel titulo={t('menu.opcoes.naBarra')} className="cr-opcoes">
      {moedasCripto.map((m) => (
        <LinhaInterruptor
          key={m.sigla}
          titulo={m.sigla}
          subtitulo={m.nome}
          ligado={escolha.moedas.includes(m.sigla)}
          disabled={escolha.bloqueada(m.sigla)}
          mudar={() => escolha.escolher(m.sigla)}
        />
      ))}
    </SecaoPainel>
  );
}
