// The clock, clock-and-weather, week strip, day card and day timeline tiles, the timeline's panel
// and the clock's options editor.
import {
  Ladrilho,
  LinhaPainel,
  ListaOpcoesPainel,
  SecaoPainel,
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
  tabelaFusos,
  useLeitura,
  type Configuracao,
  type Leitura,
  type PropsCompacto,
  type PropsOpcoes,
  type PropsPainel,
} from '../base';
import {
  amostrasDoRelogio,
  cobreODia,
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
import { opcoesRelogio, type OpcoesRelogio } from './opcoes';
import { AvisosDaAgenda } from './vistas-agenda';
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

export function OpcoesRelogio({ opcoes, mudar }: PropsOpcoes) {
  const o = opcoesRelogio.ler(opcoes);
  const salvar = (m: Partial<OpcoesRelogio>) => mudar({ ...opcoes, ...m });
  const linhas = Math.min(3, o.fusos.length + 1);
  return (
    <>
      <SecaoPainel titulo={t('menu.opcoes.naBarra')} className="relogio-opcoes">
        <LinhaPainel
          como="label"
          titulo={t('relogio.mostrarData')}
          subtitulo={t('menu.opcoes.dataNaBarra')}
          valor={
            <input
              type="checkbox"
              role="switch"
              class="interruptor"
              checked={o.mostrarData}
              onChange={(e) => salvar({ mostrarData: e.currentTarget.checked })}
            />
          }
        />
        <LinhaPainel
          titulo={t('relogio.formato')}
          valor={
            <ListaOpcoesPainel
              valor={o.formato}
              rotulo={t('relogio.formato')}
              opcoes={[
                { valor: 'sistema', titulo: t('menu.opcoes.sistema') },
                { valor: '12h', titulo: t('menu.opcoes.12h') },
                { valor: '24h', titulo: t('menu.opcoes.24h') },
              ]}
              mudar={(formato) => salvar({ formato })}
            />
          }
        />
        <LinhaPainel
          titulo={t('relogio.segundos')}
          valor={
            <ListaOpcoesPainel
              valor={o.segundos}
              rotulo={t('relogio.segundos')}
              opcoes={[
                { valor: 'sistema', titulo: t('menu.opcoes.sistema') },
                { valor: 'sim', titulo: t('config.ligado') },
                { valor: 'nao', titulo: t('config.desligado') },
              ]}
              mudar={(segundos) => salvar({ segundos })}
            />
          }
        />
      </SecaoPainel>
      <SecaoPainel titulo={t('relogio.outrosFusos')} className="relogio-opcoes">
        {Array.from({ length: linhas }, (_, i) => {
          const titulo = t('relogio.cidadeN', { n: i + 1 });
          const atual = o.fusos[i] ?? '';
          const livres = tabelaFusos.filter((l) => l.id === atual || !o.fusos.includes(l.id));
          return (
            <LinhaPainel
              key={i}
              titulo={titulo}
              subtitulo={i === 0 ? t('menu.opcoes.fusoNaBarra') : undefined}
              valor={
                <ListaOpcoesPainel
                  valor={atual}
                  rotulo={titulo}
                  opcoes={[
                    { valor: '', titulo: t('relogio.semFuso') },
                    ...livres.map((l) => ({ valor: l.id, titulo: nomeDaCidade(l) })),
                  ]}
                  mudar={(v) => {
                    const fusos = [...o.fusos];
                    if (v) fusos[i] = v;
                    else fusos.splice(i, 1);
                    salvar({ fusos });
                  }}
                />
              }
            />
          );
        })}
      </SecaoPainel>
      <AvisosDaAgenda />
    </>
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

function useEntradasDeHoje(config: Configuracao, agora: number) {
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

export function PainelLinhaDoDia({ config }: PropsPainel) {
  const agora = pulsoDoRelogio(30_000).getTime();
  const entradas = useEntradasDeHoje(config, agora).filter((e) => cobreODia(e, hojeNoApp(agora)));
  if (!entradas.length) return <p class="ld-painel ld-vazio">{t('calendario.nadaMarcado')}</p>;
  return (
    <ul class="ld-painel">
      {entradas.map((e, i) => (
        <li key={i} class={e.fim <= agora ? 'passado' : undefined}>
          <span class="ld-ponto" style={{ background: e.cor }} />
          <span class="ld-texto">
            <b>{e.titulo}</b>
            <small>
              {e.diaInteiro
                ? t('calendario.diaInteiro')
                : `${formatarHora(e.inicio, fusoDoApp())} – ${formatarHora(e.fim, fusoDoApp())}`}
            </small>
          </span>
        </li>
      ))}
    </ul>
  );
}
