// The screen-time tile and its panel: today by hour, the last days and the most used apps.
import {
  Icone,
  Ladrilho,
  formatoAtual,
  nomeDoWidget,
  useConsulta,
  type PropsCompacto,
  LadrilhoCarregando,
} from '../base';
import { formatarTempo, nomeDeExibicao } from './logica';
import { t } from './textos';

export function CompactoTempoDeTela(_: PropsCompacto) {
  const { valor, falha } = useConsulta('tempo_de_tela', {}, 60_000);
  if (!valor) return <LadrilhoCarregando nome="linhaDoTempo" falha={falha} />;
  const app = valor.apps[0];
  return (
    <Ladrilho
      className="tempo-tela"
      icone={<Icone nome="linhaDoTempo" />}
      rotulo={app ? t('ferramentas.maisUsado') : nomeDoWidget({ id: 'tempo-de-tela', nome: 'Tempo de tela' })}
      rotuloSoGrande={app !== undefined}
      valor={
        app ? `${nomeDeExibicao(app.nome, formatoAtual())} ${formatarTempo(app.segundos)}` : formatarTempo(valor.total)
      }
    />
  );
}
