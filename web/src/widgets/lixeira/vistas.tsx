// The Trash tile and its panel with the two-step emptying.
import {
  Icone,
  Ladrilho,
  formatoAtual,
  nomeDoWidget,
  useConsulta,
  type PropsCompacto,
  LadrilhoCarregando,
  LadrilhoIndisponivel,
} from '../base';
import { tamanhoDaLixeira } from './logica';
import { t } from './textos';

const nome = () => nomeDoWidget({ id: 'lixeira', nome: 'Lixeira' });

export function CompactoLixeira(_: PropsCompacto) {
  const { valor, lido, falha } = useConsulta('lixeira', {}, 15000);
  if (!lido) return <LadrilhoCarregando nome="lixeira" falha={falha} />;
  // The back end answers null when it could not read the trash (and logs why).
  if (!valor) return <LadrilhoIndisponivel nome="lixeira" rotulo={nome()} estado={t('comum.semLeitura')} />;
  return (
    <Ladrilho
      className="pc-lixeira"
      icone={<Icone nome="lixeira" />}
      rotulo={nome()}
      rotuloSoGrande
      valor={valor.itens !== 0 ? tamanhoDaLixeira(valor.bytes, formatoAtual()) : t('computador.vazia')}
    />
  );
}
