// The reminder scheduler: mounted in the bar for the window's whole life, it renders nothing and
// hands the whole reminder list to the back end each time its inputs change.
import { useEffect, useMemo } from 'preact/hooks';
import { invoke, pulsoDoRelogio, registrarFalha, registrarLog, useLeitura, type Configuracao } from '../base';
import { hojeNoApp, opcoesAgendaDe } from './logica';
import { horaDoAviso, pedidosDeAviso } from './logica-avisos';
import { leitorAgenda } from './logica-leitura';
import { t } from './textos';
import { eventosLidos } from './vistas';

export function AgendadorAvisos({ config }: { config: Configuracao }) {
  const { reuniao, antecedencia, pausarMusica, feriado } = opcoesAgendaDe(config).avisos;
  const leitura = useLeitura(leitorAgenda, config, reuniao || pausarMusica);
  const hoje = hojeNoApp(pulsoDoRelogio(60_000).getTime());
  const eventos = leitura.dados ? eventosLidos(leitura) : null;

  useEffect(() => {
    invoke('agenda_aviso_teste', {
      titulo: t('agenda.avisos.teste'),
      texto: t('agenda.avisos.hora', { hora: horaDoAviso(Date.now() + 600_000) }),
      entrar: t('calendario.entrar'),
    }).catch(registrarFalha('agenda', 'aviso de exemplo'));
  }, []);

  const pedidos = useMemo(
    () =>
      pedidosDeAviso({
        config,
        avisos: { reuniao, antecedencia, pausarMusica, feriado },
        eventos,
        hoje,
        agora: Date.now(),
      }),
    [config, reuniao, antecedencia, pausarMusica, feriado, eventos, hoje],
  );

  useEffect(() => {
    invoke('programar_avisos_agenda', { pedidos }).catch(() =>
      registrarLog('agenda', 'aviso', 'Falha ao programar os avisos da agenda.'),
    );
  }, [pedidos]);

  return null;
}
