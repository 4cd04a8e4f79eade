// The agenda's reminder settings, a section of the agenda's editor and of the clock's.
import { LinhaInterruptor, LinhaPainel, ListaOpcoesPainel, SecaoPainel, traduzir, useOpcoes } from '../base';
import { opcoesAgenda } from './opcoes';
import { t } from './textos';

/** The agenda's reminder settings, saved into the agenda's options from any editor that shows them (the clock's too). */
export function AvisosDaAgenda() {
  const { o, mudar, erro } = useOpcoes(opcoesAgenda);
  const avisos = o.avisos;
  return (
    <SecaoPainel titulo={t('agenda.avisos.titulo')}>
      {(['reuniao', 'pausarMusica', 'feriado'] as const).map((k) => (
        <LinhaInterruptor
          key={k}
          titulo={t(`agenda.avisos.${k}`)}
          subtitulo={k === 'feriado' ? t('agenda.avisos.vemDaLegenda') : undefined}
          ligado={avisos[k]}
          mudar={(ligado) => void mudar({ avisos: { ...avisos, [k]: ligado } })}
        />
      ))}
      <LinhaPainel
        titulo={t('agenda.avisos.minutos')}
        valor={
          <ListaOpcoesPainel
            valor={String(avisos.antecedencia)}
            rotulo={t('agenda.avisos.minutos')}
            disabled={!avisos.reuniao}
            opcoes={['5', '10', '15'].map((n) => ({ valor: n, titulo: t('agenda.avisos.nMinutos', { n }) }))}
            mudar={(v) => void mudar({ avisos: { ...avisos, antecedencia: Number(v) as 5 | 10 | 15 } })}
          />
        }
      />
      {erro !== null && (
        <p role="alert" class="erro">
          {traduzir('menu.widget.erroOpcoes')}
        </p>
      )}
    </SecaoPainel>
  );
}
