// The agenda tile and its options editor: reminders, linking a calendar by its private iCal link
// (kept as a secret, never shown again) and the linked calendars.
import { Ladrilho, fusoDaPagina, partesDaHora, pulsoDoRelogio, type PropsCompacto } from '../base';
import { estadoDoLadrilho } from './logica-editor';
import type { LeituraAgenda } from './logica-leitura';
import { t } from './textos';

export function CompactoAgenda({ leitura, config }: PropsCompacto) {
  const agora = pulsoDoRelogio(30_000).getTime();
  const e = estadoDoLadrilho(config, leitura.dados as LeituraAgenda | null, leitura.erro, agora);
  const dica = [e.hora, e.rotulo].filter(Boolean).join(' · ');
  return (
    <Ladrilho
      className="ag-agenda"
      icone={
        <span class="ag-glifo" aria-hidden="true">
          <b>{partesDaHora(agora, fusoDaPagina()).dia}</b>
        </span>
      }
      valor={<span class={e.perto ? 'ag-hora perto' : 'ag-hora'}>{e.hora}</span>}
      rotulo={e.rotulo ? <span class="ag-rotulo">{e.rotulo}</span> : undefined}
      title={dica}
      valorAcessivel={t('a11y.nomeValor', { nome: e.hora, valor: e.rotulo ?? '' })}
    >
      {e.perto && e.atual && (
        <span class="ag-anuncio" aria-live="polite">
          {`${e.atual.titulo} ${e.hora}`}
        </span>
      )}
    </Ladrilho>
  );
}
