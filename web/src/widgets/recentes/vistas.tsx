// The recent-files tile and the panel that opens one of them.
import {
  Icone,
  Ladrilho,
  formatoAtual,
  invoke,
  nomeDoWidget,
  registrarFalha,
  useConsulta,
  type PropsCompacto,
  LadrilhoCarregando,
} from '../base';
import { tempoRelativo } from './logica';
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

export function PainelRecentes(_: PropsCompacto) {
  const { valor } = useConsulta('recentes', {}, 10_000);
  if (!valor) return <p class="fraco recentes-painel">{t('comum.carregando')}</p>;
  if (valor.length === 0) return <p class="fraco recentes-painel">{t('ferramentas.nadaRecente')}</p>;
  const agora = Date.now();
  return (
    <ul class="recentes-painel">
      {valor.map((r) => (
        <li key={r.nome}>
          <button type="button" onClick={() => abrirRecente(r.nome)}>
            <Icone nome="nota" />
            <span class="recentes-nome">{r.nome}</span>
            <small class="fraco">{tempoRelativo(r.quando, agora, formatoAtual())}</small>
          </button>
        </li>
      ))}
    </ul>
  );
}
