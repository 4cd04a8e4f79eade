// The temperature tile: the hottest sensor, or the unavailable tile.
import {
  doSistema,
  Icone,
  Ladrilho,
  LadrilhoIndisponivel,
  nomeDoWidget,
  useConsulta,
  type PropsCompacto,
  LadrilhoCarregando,
} from '../base';
import { alertaTemperatura, periodoTemperatura, textoDaTemperatura } from './logica';
import { t } from './textos';

const nome = () => nomeDoWidget({ id: 'temperatura', nome: doSistema('catalogo.temperatura', 'pt') });

export function CompactoTemperatura(_: PropsCompacto) {
  const { valor, lido, falha } = useConsulta('temperatura', {}, periodoTemperatura);
  if (!lido) return <LadrilhoCarregando nome="cpu" rotulo={nome()} falha={falha} />;
  if (valor === null)
    return <LadrilhoIndisponivel nome="cpu" rotulo={nome()} title={t('ferramentas.semTemperatura')} />;
  return (
    <Ladrilho
      className="temperatura"
      icone={<Icone nome="cpu" />}
      rotulo={nome()}
      rotuloSoGrande
      valor={<span class={valor >= alertaTemperatura ? 'alerta' : undefined}>{textoDaTemperatura(valor)}</span>}
    />
  );
}
