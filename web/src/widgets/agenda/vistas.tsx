// The clock, clock-and-weather, week strip, day card and day timeline tiles, the timeline's panel
// and the clock's options editor.
import {
  Ladrilho,
  capitalizar,
  cidadeDoFuso,
  formatarData,
  formatarHora,
  mesCurto,
  nomeDaCidade,
  partesDaHora,
  pecaPartilhada,
  pulsoDoRelogio,
  semanaCurta,
  semanaLonga,
  useLeitura,
  type Configuracao,
  type Leitura,
  type PropsCompacto,
} from '../base';
import {
  amostrasDoRelogio,
  dataCurta,
  dataIso,
  diasDaSemana,
  entradasDoDia,
  horaDoRelogio,
  relogioMostraSegundos,
  itemDaLinha,
  mesLongo,
  posicaoNaRegua,
  hojeNoApp,
} from './logica';
import type { EventoAgenda } from './logica-ics';
import { fusoDoApp } from './logica-zonas';
import { opcoesRelogio } from './opcoes';
import { t } from './textos';
import { leitorAgenda } from './logica-leitura';

const semLeitura = { id: 'clima', opcoesPadrao: {} } as const;

/** The shared weather read of `clima` and its current figures, or null without data. */
function useClimaAgora(config: Configuracao) {
  const leitura = useLeitura(pecaPartilhada('leitorClima') ?? semLeitura, config);
  return pecaPartilhada('climaAgora')?.(leitura.dados) ?? null;
}

function Simbolo({ simbolo, tamanho }: { simbolo: string; tamanho: number }) {
  const S = pecaPartilhada('SimboloClima');
  return S ? <S simbolo={simbolo} tamanho={tamanho} /> : null;
}

export const eventosLidos = (l: Leitura): EventoAgenda[] =>
  (l.dados as { eventos?: EventoAgenda[] } | null)?.eventos ?? [];

// ---- clock

export function CompactoRelogio({ opcoes }: PropsCompacto) {
  const o = opcoesRelogio.ler(opcoes);
  // Seconds tick only when the clock shows them; otherwise once a minute, at its start.
  const agora = pulsoDoRelogio(relogioMostraSegundos(o) ? 1000 : 60_000).getTime();
  const [manha, noite] = amostrasDoRelogio(o);
  const cidade = o.fusos.length ? cidadeDoFuso(o.fusos[0]) : null;
  const data = o.mostrarData ? dataCurta(agora) : null;
  const rotulo =
    data || cidade ? (
      <span class="rl-relogio-rotulo">
        {data}
        {cidade && (
          <span class="rl-relogio-cidade" title={nomeDaCidade(cidade)}>
            {data ? ' · ' : ''}
            {cidade.sigla} {horaDoRelogio(agora, o, cidade.fuso, false)}
          </span>
        )}
      </span>
    ) : undefined;
  return (
    <Ladrilho
      className="rl-relogio"
      rotulo={rotulo}
      title={formatarData({ dateStyle: 'full' }, fusoDoApp()).format(agora)}
      manterDica
    >
      <span class="rl-relogio-hora">
        <span class="rl-relogio-agora">{horaDoRelogio(agora, o)}</span>
        <span class="rl-relogio-amostra" aria-hidden="true">
          {manha}
        </span>
        <span class="rl-relogio-amostra" aria-hidden="true">
          {noite}
        </span>
      </span>
    </Ladrilho>
  );
}

// ---- clock and weather, week strip, day card

export function CompactoRelogioClima({ config }: PropsCompacto) {
  const agora = pulsoDoRelogio(1000).getTime();
  const clima = useClimaAgora(config);
  return (
    <Ladrilho className="rl-relogio-clima">
      <span class="rc-hora">{formatarHora(agora, fusoDoApp())}</span>
      <span class="rc-dia">
        {capitalizar(semanaCurta(agora))} {partesDaHora(agora, fusoDoApp()).dia}
      </span>
      <span class="rc-temp">
        {clima ? (
          <>
            <Simbolo simbolo={clima.simbolo} tamanho={16} />
            {`${clima.temperatura}°`}
          </>
        ) : (
          '—'
        )}
      </span>
    </Ladrilho>
  );
}

export function CompactoSemana({ config }: PropsCompacto) {
  const agora = pulsoDoRelogio(60_000).getTime();
  const clima = useClimaAgora(config);
  return (
    <Ladrilho className="rl-semana" title={mesLongo(agora)} manterDica>
      {diasDaSemana(agora).map((d, i) => {
        const previsao = clima?.dias.find((x) => x.data === dataIso(d));
        return (
          <span key={i} class={i === 0 ? 'sem-dia hoje' : 'sem-dia'}>
            <small>{semanaCurta(d)}</small>
            <b>{partesDaHora(d, fusoDoApp()).dia}</b>
            {previsao && (
              <span class="sem-tempo">
                <Simbolo simbolo={previsao.simbolo} tamanho={18} />
                {`${previsao.max}°`}
              </span>
            )}
          </span>
        );
      })}
    </Ladrilho>
  );
}

export function CompactoHoje({ config }: PropsCompacto) {
  const agora = pulsoDoRelogio(1000).getTime();
  const clima = useClimaAgora(config);
  return (
    <Ladrilho className="rl-hoje">
      <span class="hoje-data">
        <small>{semanaLonga(agora).toUpperCase()}</small>
        <b>
          {partesDaHora(agora, fusoDoApp()).dia} {capitalizar(mesCurto(agora))}
        </b>
      </span>
      <span class="hoje-divisor" aria-hidden="true" />
      <span class="hoje-hora">
        {formatarHora(agora, fusoDoApp())}
        {clima && (
          <span class="hoje-tempo">
            <Simbolo simbolo={clima.simbolo} tamanho={13} />
            {`${clima.temperatura}°`}
          </span>
        )}
      </span>
    </Ladrilho>
  );
}

// ---- day timeline

export function useEntradasDeHoje(config: Configuracao, agora: number) {
  const leitura = useLeitura(leitorAgenda, config);
  const hoje = hojeNoApp(agora);
  return entradasDoDia(config, eventosLidos(leitura), hoje);
}

export function CompactoLinhaDoDia({ config }: PropsCompacto) {
  const agora = pulsoDoRelogio(30_000).getTime();
  const entradas = useEntradasDeHoje(config, agora);
  const { item, rotulo } = itemDaLinha(entradas, agora);
  const textoRotulo =
    rotulo.tipo === 'agora'
      ? t('calendario.agora')
      : rotulo.tipo === 'emMin'
        ? t('dia.emMin', { n: rotulo.n })
        : rotulo.tipo === 'hora'
          ? formatarHora(rotulo.inicio, fusoDoApp())
          : t('dia.diaLivre');
  return (
    <Ladrilho className="rl-linha-do-dia" rotulo={textoRotulo}>
      <span class="ld-titulo">{item ? item.titulo : t('calendario.nadaMarcado')}</span>
      <span class="ld-regua" aria-hidden="true">
        {entradas
          .filter((e) => !e.diaInteiro)
          .map((e, i) => {
            const a = posicaoNaRegua(e.inicio);
            const b = posicaoNaRegua(e.fim);
            return <span key={i} class="ld-barra" style={{ left: `${a}%`, width: `${b - a}%`, background: e.cor }} />;
          })}
        <span class="ld-agora" style={{ left: `${posicaoNaRegua(agora)}%` }} />
      </span>
    </Ladrilho>
  );
}
