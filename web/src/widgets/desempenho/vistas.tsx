// The performance tile and panel, its options editor, and the three chart tiles.
import { useEffect, useState } from 'preact/hooks';
import {
  Anel,
  Icone,
  Ladrilho,
  MiniGrafico,
  Reservado,
  formatarPorcento,
  formatarTaxa,
  historicoDeValores,
  invoke,
  registrarFalha,
  useConsulta,
  type NomeIcone,
  type PropsCompacto,
  LadrilhoCarregando,
} from '../base';
import {
  alertaDesempenho,
  desenhoMinuto,
  ehCompacto,
  escalaMinuto,
  maximoDoGrafico,
  numero,
  pisoDaRede,
  pontosDoGrafico,
  serie,
  type LeituraGrafico,
  type Medidas,
  type SerieMinuto,
} from './logica';
import { opcoesDesempenho } from './opcoes';
import { t, type ChaveTexto } from './textos';

interface PropsAnel {
  valor: number;
  nome: string;
  rotulo: string;
  icone: NomeIcone;
  compacto: boolean;
}

/** The processor or memory reading of the tile: a ring and the percentage. */
export function AnelDesempenho({ valor, nome, rotulo, icone, compacto }: PropsAnel) {
  const texto = formatarPorcento(valor);
  const classeValor = valor >= alertaDesempenho ? 'desempenho-valor alerta' : 'desempenho-valor';
  if (compacto) {
    return (
      <Ladrilho className="desempenho-anel desempenho-quadrado" title={nome} valorAcessivel={`${nome}, ${texto}`}>
        <span class="desempenho-anel-caixa" role="img" aria-label={`${nome}, ${texto}`}>
          <Anel pct={valor} alerta={alertaDesempenho} tamanho={40} />
          <span class="desempenho-anel-centro" aria-hidden="true">
            <Icone nome={icone} tamanho={13} />
            <span class={classeValor}>{texto}</span>
          </span>
        </span>
      </Ladrilho>
    );
  }
  return (
    <Ladrilho
      className="desempenho-anel"
      icone={<Anel pct={valor} alerta={alertaDesempenho} tamanho={24} />}
      rotulo={rotulo}
      valor={
        <Reservado largo={formatarPorcento(100)} className={classeValor}>
          {texto}
        </Reservado>
      }
    />
  );
}

/** The last minute of one or more series, right-aligned on room for 60 points. */
export function GraficoMinuto({
  series,
  maximo,
  piso,
  legenda = true,
}: {
  series: readonly SerieMinuto[];
  maximo?: number;
  piso?: number;
  legenda?: boolean;
}) {
  const escala = escalaMinuto(series, maximo, piso);
  return (
    <span class="grafico-minuto">
      <svg viewBox="-3 -4 246 56" preserveAspectRatio="none" aria-hidden="true" focusable="false">
        {series.map((s, i) => {
          const d = desenhoMinuto(s.valores, escala);
          return (
            <g key={i} class={s.tom ? `grafico-minuto-serie ${s.tom}` : 'grafico-minuto-serie'}>
              {d.area && <path class="grafico-area" d={d.area} />}
              {d.linha && <path class="grafico-linha" d={d.linha} />}
              {d.ponto && <circle class="grafico-ponto" cx={d.ponto.x} cy={d.ponto.y} r="2.5" />}
            </g>
          );
        })}
      </svg>
      {legenda && <small class="fraco">{t('desempenho.ultimoMinuto')}</small>}
    </span>
  );
}

function RedeDesempenho({ m, compacto }: { m: Medidas; compacto: boolean }) {
  const rx = formatarTaxa(numero(m.baixando));
  const tx = formatarTaxa(numero(m.enviando));
  const lido = `${t('desempenho.rede')}, ${t('desempenho.recebendo')} ${rx}, ${t('desempenho.enviando')} ${tx}`;
  return (
    <Ladrilho className="desempenho-rede" rotulo={compacto ? undefined : t('desempenho.rede')} valorAcessivel={lido}>
      <span class="desempenho-rede-corpo">
        <GraficoMinuto series={[{ valores: serie(m.historicoRecebido) }]} piso={pisoDaRede} legenda={false} />
        <span class="desempenho-taxas" aria-hidden="true">
          <Reservado largo={`↓ ${larguraDaTaxa()}`} className="desempenho-taxa">
            ↓ {rx}
          </Reservado>
          <Reservado largo={`↑ ${larguraDaTaxa()}`} className="desempenho-taxa">
            ↑ {tx}
          </Reservado>
        </span>
      </span>
    </Ladrilho>
  );
}

// The tiles of this window that follow the back end's samples: the window follows while any does.
let seguidores = 0;
let seguindo: Promise<boolean> | null = null;
const falhaAoSeguir = registrarFalha('desempenho', 'medidas_acompanhar');

function seguir(): Promise<boolean> {
  seguidores++;
  if (seguidores === 1 || !seguindo) {
    seguindo = invoke('medidas_acompanhar', { ligar: true }).then(
      () => true,
      (e: unknown) => {
        falhaAoSeguir(e);
        return false;
      },
    );
  }
  return seguindo;
}

function deixarDeSeguir(): void {
  seguidores--;
  if (seguidores > 0) return;
  seguindo = null;
  invoke('medidas_acompanhar', { ligar: false }).catch(falhaAoSeguir);
}

/**
 * Processor and memory without the network: the back end samples them and sends this window a sample
 * only when the whole percents shown changed, so an unchanged reading costs the page nothing. Where it
 * can't, the tile polls.
 */
const avisoDeMedidas = { aviso: 'medidas-mudou', comValor: true } as const;
function usePeriodoDasMedidas(ativo: boolean): number | typeof avisoDeMedidas {
  const [seguido, setSeguido] = useState<boolean | null>(null);
  useEffect(() => {
    if (!ativo) return;
    let vivo = true;
    void seguir().then((ok) => {
      if (vivo) setSeguido(ok);
    });
    return () => {
      vivo = false;
      deixarDeSeguir();
    };
  }, [ativo]);
  return ativo && seguido !== false ? avisoDeMedidas : 2000;
}

export function CompactoDesempenho({ opcoes, config }: PropsCompacto) {
  const o = opcoesDesempenho.ler(opcoes);
  const periodo = usePeriodoDasMedidas(!o.rede);
  const { valor: m, falha } = useConsulta('medidas', { historico: o.rede }, periodo);
  if (!m) return <LadrilhoCarregando nome="medidor" falha={falha} />;
  const compacto = ehCompacto(o.formato, config.tamanho);
  return (
    <span class={compacto ? 'desempenho compacto' : 'desempenho'}>
      {o.cpu && (
        <AnelDesempenho
          valor={numero(m.cpu)}
          nome={t('desempenho.processador')}
          rotulo={t('desempenho.cpu')}
          icone="cpu"
          compacto={compacto}
        />
      )}
      {o.memoria && (
        <AnelDesempenho
          valor={numero(m.memoria)}
          nome={t('desempenho.memoria')}
          rotulo={t('desempenho.memoria')}
          icone="memoria"
          compacto={compacto}
        />
      )}
      {o.rede && <RedeDesempenho m={m} compacto={compacto} />}
    </span>
  );
}

/** A chart tile: the reading, formatted, over its own last 30 values. */
/** The widest rate the tiles show: above it the unit changes and the figure gets shorter. */
export const larguraDaTaxa = (): string => formatarTaxa(1023 * 1024);

/** A chart tile; `largo` gives the widest text the reading can show. */
export function criarGrafico(
  leitura: LeituraGrafico,
  rotulo: ChaveTexto,
  formatar: (v: number) => string,
  largo: () => string,
) {
  return function CompactoGrafico() {
    const { valor: m, lidoEm, falha } = useConsulta('medidas', { historico: false }, 2000);
    const v = m ? numero(m[leitura]) : null;
    const valores = historicoDeValores(v, lidoEm, pontosDoGrafico);
    if (v === null) return <LadrilhoCarregando nome="graficos" rotulo={t(rotulo)} falha={falha} />;
    return (
      <Ladrilho
        className="desempenho-grafico"
        rotulo={t(rotulo)}
        valor={
          <>
            <Reservado largo={largo()} className="desempenho-grafico-numero">
              {formatar(v)}
            </Reservado>
            <MiniGrafico valores={valores} maximo={maximoDoGrafico[leitura]} />
          </>
        }
      />
    );
  };
}
