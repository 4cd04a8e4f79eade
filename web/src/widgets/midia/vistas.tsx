// What plays now: the tile with cover, title and controls, the cover-only tile, the tile with
// a progress line, and the panel the three share; each view reads for itself.
import { useEffect, useRef, useState } from 'preact/hooks';
import {
  ControleLadrilho,
  Icone,
  Ladrilho,
  invoke,
  mensagemDe,
  nomeDoWidget,
  registrarLog,
  useConsulta,
  LadrilhoCarregando,
} from '../base';
import { estimarPosicao, fracaoDaPosicao, midiaVazia, quemToca, type AcaoDeMidia, type MidiaAgora } from './logica';
import { t } from './textos';

/** Sends a media command; a failure is only logged (the next read shows what happened). */
export function enviarComandoDeMidia(acao: AcaoDeMidia): Promise<void> {
  return invoke('midia_comando', { acao }).then(
    () => undefined,
    (e: unknown) => registrarLog('midia', 'aviso', `midia_comando falhou: ${mensagemDe(e)}`),
  );
}

export interface Midia {
  /** Null until the first read; the placeholder once a read found nothing. */
  valor: MidiaAgora | null;
  /** Something real is shown (not the placeholder). */
  tocandoAlgo: boolean;
  /** When the last read answered; reading it renders the view at every read (see useConsulta). */
  readonly lidoEm: number;
  /** The last read's failure, until one succeeds. */
  falha: string | null;
  /** A key went out with nothing playing, and the read after it still found nothing. */
  semPlayer: boolean;
  comando: (acao: AcaoDeMidia) => void;
}

/** What plays now, read again at each change the players announce. */
export function useMidia(): Midia {
  const consulta = useConsulta('midia_agora', {}, { aviso: 'midia-mudou' });
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  useEffect(() => {
    const lista = timers.current;
    return () => {
      for (const x of lista) clearTimeout(x);
      lista.clear();
    };
  }, []);
  const depois = (ms: number) => {
    const x = setTimeout(() => {
      timers.current.delete(x);
      consulta.atualizar();
    }, ms);
    timers.current.add(x);
  };
  const real = consulta.valor;
  const [semResposta, setSemResposta] = useState(false);
  const ultimo = useRef(real);
  ultimo.current = real;
  useEffect(() => {
    if (real !== null) setSemResposta(false);
  }, [real]);
  const comando = (acao: AcaoDeMidia) => {
    if (real && real.tocando && acao === 'alternar') consulta.setValor({ ...real, tocando: false });
    const semSessao = real === null;
    void enviarComandoDeMidia(acao).finally(() => {
      depois(350);
      // Without a session the command went out as a media key: a player may take a moment.
      if (semSessao) {
        setSemResposta(false);
        depois(1500);
        // Still nothing after the read that gave a player its time: no player took the key.
        const x = setTimeout(() => {
          timers.current.delete(x);
          if (ultimo.current === null) setSemResposta(true);
        }, 3000);
        timers.current.add(x);
      }
    });
  };
  return {
    valor: real ?? (consulta.lido ? midiaVazia() : null),
    tocandoAlgo: real !== null,
    get lidoEm() {
      return consulta.lidoEm;
    },
    falha: consulta.falha,
    semPlayer: semResposta && real === null,
    comando,
  };
}

/** The estimate, redrawn every half second while the item plays and has a length. */
export function usePosicao(midia: Midia): number | null {
  const m = midia.valor;
  const [agora, setAgora] = useState(() => Date.now());
  const correndo = !!m && m.tocando && m.duracao !== null;
  // Only a running estimate depends on the time of the read.
  const lidoEm = correndo ? midia.lidoEm : 0;
  useEffect(() => {
    if (!correndo) return;
    const x = setInterval(() => setAgora(Date.now()), 500);
    return () => clearInterval(x);
  }, [correndo]);
  if (!m) return null;
  return estimarPosicao(m, lidoEm, Math.max(agora, lidoEm));
}

export function Capa({ v, lado, icone }: { v: MidiaAgora; lado: number; icone: number }) {
  if (v.capa) return <img class="midia-capa-img" src={v.capa} width={lado} height={lado} alt="" />;
  return <Icone nome="musica" tamanho={icone} />;
}

export const textoAlternar = (v: MidiaAgora) => t(v.tocando ? 'midia.pausar' : 'midia.tocar');

function Alternar({ m, v, tamanho }: { m: Midia; v: MidiaAgora; tamanho: number }) {
  const rotulo = textoAlternar(v);
  return (
    <ControleLadrilho
      className="midia-controle"
      aria-label={rotulo}
      title={rotulo}
      onClick={() => m.comando('alternar')}
    >
      <Icone nome={v.tocando ? 'pausar' : 'tocar'} tamanho={tamanho} />
    </ControleLadrilho>
  );
}

/** Kept in place while paused (only hidden), so the controls beside it never move. */
function Ondas({ tocando }: { tocando: boolean }) {
  return (
    <span class={tocando ? 'midia-ondas' : 'midia-ondas parado'} aria-hidden="true">
      <i />
      <i />
      <i />
    </span>
  );
}

/** The tile's title; after a key no player took, it says so in its place (the panel says it too). */
function TituloDoLadrilho({ m, v }: { m: Midia; v: MidiaAgora }) {
  const titulo = m.semPlayer ? t('midia.semPlayer') : v.titulo;
  return (
    <span class="midia-titulo corta" title={titulo} role={m.semPlayer ? 'status' : undefined}>
      {titulo}
    </span>
  );
}

export function CompactoMidia() {
  const m = useMidia();
  const v = m.valor;
  if (!v) return <LadrilhoCarregando nome="musica" falha={m.falha} />;
  const quem = m.tocandoAlgo ? quemToca(v) : '';
  const anterior = t('midia.anterior');
  const proxima = t('midia.proxima');
  return (
    <Ladrilho
      className={m.tocandoAlgo ? 'midia' : 'midia vazio'}
      comControles
      icone={<Capa v={v} lado={30} icone={22} />}
      rotulo={quem || undefined}
      rotuloSoGrande
      valorAcessivel={[v.titulo, quem].filter(Boolean).join(', ')}
      valor={
        <span class="midia-faixa">
          <TituloDoLadrilho m={m} v={v} />
          <Ondas tocando={v.tocando} />
          <span class="midia-controles">
            <ControleLadrilho
              className="midia-controle"
              aria-label={anterior}
              title={anterior}
              onClick={() => m.comando('anterior')}
            >
              <Icone nome="anterior" tamanho={13} />
            </ControleLadrilho>
            <Alternar m={m} v={v} tamanho={14} />
            <ControleLadrilho
              className="midia-controle"
              aria-label={proxima}
              title={proxima}
              onClick={() => m.comando('proxima')}
            >
              <Icone nome="proxima" tamanho={13} />
            </ControleLadrilho>
          </span>
        </span>
      }
    />
  );
}

export function CompactoCapa() {
  const m = useMidia();
  const v = m.valor;
  if (!v) return <LadrilhoCarregando nome="musica" falha={m.falha} />;
  return (
    <Ladrilho
      className={
        m.tocandoAlgo ? 'rl-quadrado ladrilho-so-icone midia-capa' : 'rl-quadrado ladrilho-so-icone midia-capa vazio'
      }
      comControles={m.tocandoAlgo}
      manterDica
      title={[v.titulo, m.tocandoAlgo ? v.artista : ''].filter(Boolean).join(' · ')}
      valorAcessivel={v.titulo}
      icone={
        <span class="midia-capa-caixa">
          <Capa v={v} lado={28} icone={22} />
          {m.tocandoAlgo && <Alternar m={m} v={v} tamanho={13} />}
        </span>
      }
    />
  );
}

/** Without a length the line keeps its room, empty, so the button beside it stays put. */
function LinhaDoTempo({ fracao }: { fracao: number | null }) {
  if (fracao === null) return <span class="midia-tempo vazio" aria-hidden="true" />;
  return (
    <span class="midia-tempo" aria-hidden="true">
      <span style={{ width: `${Math.min(100, Math.max(0, fracao * 100))}%` }} />
    </span>
  );
}

export function CompactoLinha() {
  const m = useMidia();
  const v = m.valor;
  const posicao = usePosicao(m);
  if (!v) return <LadrilhoCarregando nome="musica" falha={m.falha} />;
  const rotulo = m.tocandoAlgo ? quemToca(v) : nomeDoWidget({ id: 'midia', nome: 'Música' });
  return (
    <Ladrilho
      className={m.tocandoAlgo ? 'midia midia-linha' : 'midia midia-linha vazio'}
      comControles
      icone={<Capa v={v} lado={30} icone={22} />}
      rotulo={rotulo || undefined}
      rotuloSoGrande
      valorAcessivel={[v.titulo, m.tocandoAlgo ? quemToca(v) : ''].filter(Boolean).join(', ')}
      valor={
        <span class="midia-faixa">
          <TituloDoLadrilho m={m} v={v} />
          <LinhaDoTempo fracao={fracaoDaPosicao(posicao, v.duracao)} />
          <Alternar m={m} v={v} tamanho={14} />
        </span>
      }
    />
  );
}
