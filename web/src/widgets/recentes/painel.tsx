// The recentes family's panel views, loaded when a window first shows one.
import { Icone, formatoAtual, useConsulta, type PropsCompacto } from '../base';
import { tempoRelativo } from './logica';
import { t } from './textos';
import { abrirRecente } from './vistas';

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
