// The recent-files tile and the panel that opens one of them.
import {
  Icone,
  Ladrilho,
  invoke,
  nomeDoWidget,
  registrarFalha,
  useConsulta,
  type PropsCompacto,
  LadrilhoCarregando,
} from '../base';
import { t } from './textos';

export function CompactoRecentes(_: PropsCompacto) {
  const { valor, falha } = useConsulta('recentes', {}, 30_000);
  if (!valor) return <LadrilhoCarregando nome="nota" falha={falha} />;
  const novo = valor[0]?.nome;
  return (
    <Ladrilho
      className="recentes"
      icone={<Icone nome="nota" />}
      rotulo={nomeDoWidget({ id: 'recentes', nome: 'Arquivos recentes' })}
      rotuloSoGrande
      valor={novo ?? t('ferramentas.nadaRecente')}
      title={novo}
      manterDica={novo !== undefined}
    />
  );
}

/** Opens an item and closes the panel at once; a refused name shows nothing (only logged). */
export function abrirRecente(nome: string) {
  void invoke('abrir_recente', { nome }).catch(registrarFalha('recentes', 'abrir_recente'));
  void invoke('fechar_painel', {}).catch(registrarFalha('recentes', 'fechar_painel'));
}
