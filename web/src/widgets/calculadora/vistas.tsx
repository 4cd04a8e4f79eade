// The calculator's tile (the last calculation) and its keypad panel.
import { Icone, Ladrilho, formatoAtual, nomeDoWidget, type PropsCompacto } from '../base';
import { formatarResultado } from './logica';
import { opcoesCalculadora } from './opcoes';

export function CompactoCalculadora({ opcoes }: PropsCompacto) {
  const hist = opcoesCalculadora.ler(opcoes).historico;
  const ultima = hist[hist.length - 1];
  const icone = <Icone nome="calculadora" />;
  if (!ultima)
    return (
      <Ladrilho className="calc" icone={icone} rotulo={nomeDoWidget({ id: 'calculadora', nome: 'Calculadora' })} />
    );
  return (
    <Ladrilho className="calc" icone={icone} rotulo={ultima.conta} rotuloSoGrande>
      <span class="valor calc-valor">{formatarResultado(ultima.resultado, formatoAtual())}</span>
    </Ladrilho>
  );
}
