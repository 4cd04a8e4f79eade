// The disks tile and panel: space, use and when each drive fills up.
import {
  Anel,
  Ladrilho,
  formatarGigabytes,
  useConsulta,
  type PropsCompacto,
  LadrilhoCarregando,
  LadrilhoIndisponivel,
  nomeDoWidget,
} from '../base';
import { alertaDisco, discoDoLadrilho, porcentagemUsada } from './logica';
import { t } from './textos';

export function CompactoDiscos(_: PropsCompacto) {
  const { valor, falha } = useConsulta('discos', {}, 60_000);
  const d = discoDoLadrilho(valor);
  if (!valor) return <LadrilhoCarregando nome="disco" falha={falha} />;
  if (!d) return <LadrilhoIndisponivel nome="disco" rotulo={nomeDoWidget({ id: 'discos', nome: 'Espaço em disco' })} />;
  return (
    <Ladrilho
      className="discos"
      icone={<Anel pct={porcentagemUsada(d)} alerta={alertaDisco} />}
      rotulo={t('computador.disco', { letra: d.letra })}
      valor={t('computador.livres', { valor: formatarGigabytes(d.livre) })}
    />
  );
}
