// The sound widgets' views: the volume tile and panel, the microphone switch and the
// per-application list, with the state each view reads for itself.
import type { JSX } from 'preact';
import { useRef, useState } from 'preact/hooks';
import {
  ControleLadrilho,
  Icone,
  Ladrilho,
  Reservado,
  acaoWindows,
  invoke,
  mensagemDe,
  nomeDoWidget,
  tipoDoComando,
  type TipoDeErro,
  registrarLog,
  useConsulta,
  LadrilhoCarregando,
} from '../base';
import {
  FilaDeVolume,
  aplicarNoMixer,
  fracaoDoVolume,
  iconeDoAltoFalante,
  motivoSemSom,
  type EstadoDoVolume,
  type MudancaDeVolume,
  type SessaoDeSom,
} from './logica';
import { t } from './textos';

// Every sound read follows the server's announcements instead of a timer.
export const avisoDeSom = { aviso: 'som-mudou' } as const;

export interface Volume {
  /** The state shown: the queue's while it sends, else the polled one. */
  estado: EstadoDoVolume | null;
  fila: FilaDeVolume;
  /** Polls the state again at once. */
  atualizar: () => void;
  /** The last read's failure, until one succeeds, and its kind. */
  falha: string | null;
  tipoDaFalha: TipoDeErro | null;
}

/** The default output's volume, read again at each change the server announces, with this view's own queue. */
export function useVolume(): Volume {
  const consulta = useConsulta('volume', {}, avisoDeSom);
  const [otimista, setOtimista] = useState<EstadoDoVolume | null>(null);
  const polled = useRef(consulta);
  polled.current = consulta;
  const fila = useRef<FilaDeVolume | null>(null);
  if (!fila.current) {
    fila.current = new FilaDeVolume({
      base: () => polled.current.valor,
      enviar: (p) => invoke('volume_definir', p),
      respondido: (e) => polled.current.setValor(e),
      falhou: (e) => {
        registrarLog('volume', 'aviso', `volume_definir falhou: ${mensagemDe(e)}`);
        polled.current.atualizar();
      },
      mostrar: setOtimista,
    });
  }
  return {
    estado: otimista ?? consulta.valor,
    fila: fila.current,
    atualizar: consulta.atualizar,
    falha: consulta.falha,
    tipoDaFalha: consulta.tipoDaFalha,
  };
}

export interface Microfone {
  /** The state shown; null before the first read and while no microphone is found. */
  estado: EstadoDoVolume | null;
  /** The last read that settled it found no microphone. */
  semMicrofone: boolean;
  alternar: () => void;
  falha: string | null;
}

/**
 * The microphone: a toggle flips the shown state at once and the reply replaces it. A read that
 * finds no microphone drops the state; other failures leave what is shown.
 */
export function useMicrofone(): Microfone {
  const [semMicrofone, setSemMicrofone] = useState(false);
  const consulta = useConsulta('volume', { microfone: true }, avisoDeSom, (erro) => {
    if (tipoDoComando(erro) !== 'ausente') return;
    consulta.setValor(null);
    setSemMicrofone(true);
  });
  const alternar = () => {
    const e = consulta.valor;
    if (!e) return;
    const mudo = !e.mudo;
    consulta.setValor({ ...e, mudo });
    invoke('volume_definir', { microfone: true, mudo }).then(consulta.setValor, (erro: unknown) =>
      registrarLog('microfone', 'aviso', `volume_definir falhou: ${mensagemDe(erro)}`),
    );
  };
  // A later read with a microphone sets a state, which shows the switch again.
  return { estado: consulta.valor, semMicrofone: semMicrofone && !consulta.valor, alternar, falha: consulta.falha };
}

export interface Mixer {
  lista: SessaoDeSom[] | null;
  mudar: (pid: number, m: MudancaDeVolume) => void;
  falha: string | null;
  tipoDaFalha: TipoDeErro | null;
}

/** The applications playing sound; every change is sent at once and its reply replaces the list. */
export function useMixer(): Mixer {
  const consulta = useConsulta('mixer', {}, avisoDeSom);
  const mudar = (pid: number, m: MudancaDeVolume) => {
    if (consulta.valor) consulta.setValor(aplicarNoMixer(consulta.valor, pid, m));
    // After a failure the list is read again: what the server has is shown.
    invoke('mixer_definir', { pid, ...m }).then(consulta.setValor, (e: unknown) => {
      registrarLog('mixer', 'aviso', `mixer_definir falhou: ${mensagemDe(e)}`);
      consulta.atualizar();
    });
  };
  return { lista: consulta.valor, mudar, falha: consulta.falha, tipoDaFalha: consulta.tipoDaFalha };
}

export function abrirConfiguracoesDeSom(): void {
  acaoWindows('som').catch((e: unknown) =>
    registrarLog('volume', 'aviso', `abrir as configurações de som falhou: ${mensagemDe(e)}`),
  );
}

export const nomeVolume = () => nomeDoWidget({ id: 'volume', nome: 'Volume' });

export const dicaDoMudo = (mudo: boolean) => t(mudo ? 'volume.ligarSom' : 'volume.silenciar');

export const estiloDaFracao = (e: EstadoDoVolume) =>
  ({ '--volume-fracao': String(fracaoDoVolume(e)) }) as JSX.CSSProperties;

export function aoRodar(fila: FilaDeVolume) {
  return (e: WheelEvent) => {
    e.preventDefault();
    fila.roda(e.deltaY);
  };
}

export function CompactoVolume() {
  const { estado, fila, falha, tipoDaFalha } = useVolume();
  if (!estado) {
    const motivo = motivoSemSom(tipoDaFalha);
    if (!motivo) return <LadrilhoCarregando nome="som" falha={falha} />;
    return <LadrilhoCarregando nome="mudo" rotulo={nomeVolume()} falha={t(motivo)} />;
  }
  const { nivel, mudo } = estado;
  return (
    <span
      class="volume-roda"
      data-roda=""
      style={estiloDaFracao(estado)}
      onWheel={aoRodar(fila)}
      onAuxClick={(e) => {
        if (e.button !== 1) return;
        e.preventDefault();
        fila.alternarMudo();
      }}
    >
      <Ladrilho
        className={mudo ? 'volume mudo' : 'volume'}
        comControles
        icone={
          <ControleLadrilho
            className="volume-mudo"
            aria-label={t('a11y.mudo')}
            aria-pressed={mudo}
            title={dicaDoMudo(mudo)}
            onClick={() => fila.alternarMudo()}
          >
            <Icone nome={iconeDoAltoFalante(estado)} tamanho={20} />
          </ControleLadrilho>
        }
        rotulo={nomeVolume()}
        rotuloSoGrande
        valor={
          <Reservado largo="100%" className={mudo ? 'valor fraco' : 'valor'}>
            {`${nivel}%`}
          </Reservado>
        }
        valorAcessivel={mudo ? t('a11y.volumeMudo', { n: nivel }) : `${nivel}%`}
      />
    </span>
  );
}

export function CompactoMicrofone() {
  const { estado, semMicrofone, alternar, falha } = useMicrofone();
  if (semMicrofone) {
    return (
      <Ladrilho
        className="microfone ladrilho-indisponivel"
        icone={<Icone nome="microfoneMudo" />}
        rotulo={nomeDoWidget({ id: 'microfone', nome: 'Microfone' })}
        rotuloSoGrande
        title={t('atalhos.semMicrofone')}
      />
    );
  }
  if (!estado) return <LadrilhoCarregando nome="microfone" falha={falha} />;
  const { mudo } = estado;
  const dica = t(mudo ? 'atalhos.ligarMicrofone' : 'atalhos.silenciarMicrofone');
  return (
    <button
      type="button"
      role="switch"
      aria-checked={!mudo}
      class="widget-botao microfone-interruptor"
      title={dica}
      onClick={alternar}
    >
      <span class="conteudo-do-ladrilho">
        <Ladrilho
          className={mudo ? 'microfone mudo' : 'microfone ligado'}
          icone={<Icone nome={mudo ? 'microfoneMudo' : 'microfoneCheio'} />}
          rotulo={nomeDoWidget({ id: 'microfone', nome: 'Microfone' })}
          rotuloSoGrande
          valor={<span class="valor">{mudo ? t('atalhos.mudo') : `${estado.nivel}%`}</span>}
        />
      </span>
    </button>
  );
}

export function CompactoMixer() {
  const { lista, falha } = useMixer();
  if (!lista) return <LadrilhoCarregando nome="somBaixo" falha={falha} />;
  return (
    <Ladrilho
      className="mixer"
      icone={<Icone nome="somBaixo" />}
      rotulo={nomeDoWidget({ id: 'mixer', nome: 'Volume por app' })}
      rotuloSoGrande
      valor={
        lista.length === 0 ? (
          <span class="fraco">{t('ferramentas.semSom')}</span>
        ) : (
          <span class="mixer-icones">
            {lista.slice(0, 4).map((s) =>
              s.pid === 0 ? (
                <span key={s.pid} class="mixer-mini" role="img" aria-label={t('volume.sonsSistema')}>
                  <Icone nome="som" tamanho={18} />
                </span>
              ) : s.icone ? (
                <img key={s.pid} class="mixer-mini" src={s.icone} width={18} height={18} alt={s.nome} />
              ) : (
                <b key={s.pid} class="mixer-mini mixer-letra" title={s.nome}>
                  {[...s.nome][0] ?? '?'}
                </b>
              ),
            )}
          </span>
        )
      }
    />
  );
}
