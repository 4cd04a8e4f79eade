// The som family's panel views, loaded when a window first shows one.
import { useEffect, useId, useRef } from 'preact/hooks';
import {
  CabecalhoPainel,
  Icone,
  SecaoPainel,
  invoke,
  mensagemDe,
  registrarLog,
  useConsulta,
  type TipoDeErro,
} from '../base';
import {
  FilaDeVolume,
  iconeDaSaida,
  iconeDoAltoFalante,
  motivoSemSom,
  type EstadoDoVolume,
  type SaidaDeSom,
  type SessaoDeSom,
} from './logica';
import { t } from './textos';
import { avisoDeSom, estiloDaFracao, aoRodar, dicaDoMudo, nomeVolume, useMixer, useVolume } from './vistas';

export interface Saidas {
  lista: SaidaDeSom[] | null;
  escolher: (id: string) => void;
}

/** The outputs; switches are chained, each after the previous one ended, and each polls the volume again. */
export function useSaidas(depois: () => void): Saidas {
  const consulta = useConsulta('volume_saidas', {}, avisoDeSom);
  const cadeia = useRef<Promise<void>>(Promise.resolve());
  const vivo = useRef(true);
  useEffect(
    () => () => {
      vivo.current = false;
    },
    [],
  );
  const escolher = (id: string) => {
    cadeia.current = cadeia.current.then(async () => {
      try {
        const r = await invoke('volume_saida_definir', { id });
        if (vivo.current) consulta.setValor(r);
      } catch (e) {
        registrarLog('volume', 'aviso', `volume_saida_definir falhou: ${mensagemDe(e)}`);
        if (vivo.current) consulta.atualizar();
      }
      if (vivo.current) depois();
    });
  };
  return { lista: consulta.valor, escolher };
}

function CartaoDoNivel({ estado, fila }: { estado: EstadoDoVolume; fila: FilaDeVolume }) {
  const { nivel, mudo } = estado;
  return (
    <div
      class={nivel > 0 ? 'volume-cartao com-nivel' : 'volume-cartao'}
      style={estiloDaFracao(estado)}
      onWheel={aoRodar(fila)}
    >
      <button
        type="button"
        class="volume-mudo"
        aria-label={t('a11y.mudo')}
        aria-pressed={mudo}
        title={dicaDoMudo(mudo)}
        onClick={() => fila.alternarMudo()}
      >
        <Icone nome={iconeDoAltoFalante(estado)} tamanho={22} />
      </button>
      <input
        type="range"
        class="volume-barra"
        min={0}
        max={100}
        step={1}
        value={nivel}
        aria-label={nomeVolume()}
        aria-valuetext={mudo ? `${nivel}% · ${t('volume.mudo')}` : `${nivel}%`}
        onInput={(e) => fila.mudar({ nivel: Number(e.currentTarget.value) })}
      />
      <span class="volume-nivel">{`${nivel}%`}</span>
    </div>
  );
}

function IconeDaSessao({ s }: { s: SessaoDeSom }) {
  if (s.pid === 0) return <Icone nome="som" tamanho={22} />;
  if (s.icone) return <img class="mixer-icone" src={s.icone} width={22} height={22} alt="" />;
  return <Icone nome="musica" tamanho={22} />;
}

function LinhaMixer({
  s,
  mudar,
}: {
  s: SessaoDeSom;
  mudar: (pid: number, m: { nivel?: number; mudo?: boolean }) => void;
}) {
  const nome = s.pid === 0 ? t('volume.sonsSistema') : s.nome;
  const id = `m${useId()}`;
  return (
    <li class={s.mudo ? 'mixer-linha mudo' : 'mixer-linha'}>
      <button
        type="button"
        class="mixer-mudo"
        aria-pressed={s.mudo}
        aria-label={t('a11y.nomeValor', { nome, valor: t('a11y.mudo') })}
        title={t(s.mudo ? 'ferramentas.ligarSom' : 'ferramentas.silenciar')}
        onClick={() => mudar(s.pid, { mudo: !s.mudo })}
      >
        <IconeDaSessao s={s} />
        {s.mudo && (
          <span class="mixer-selo">
            <Icone nome="mudo" tamanho={12} />
          </span>
        )}
      </button>
      <span class="mixer-meio">
        <span class="mixer-nome corta" id={id} title={nome}>
          {nome}
        </span>
        <input
          type="range"
          min={0}
          max={100}
          step={1}
          value={s.nivel}
          aria-label={t('ferramentas.volumeDe', { nome })}
          onInput={(e) => mudar(s.pid, { nivel: Number(e.currentTarget.value) })}
        />
      </span>
      <span class="mixer-nivel">{s.mudo ? '—' : String(s.nivel)}</span>
    </li>
  );
}

/** What a panel shows while it has no reading: loading, or why the last read failed. */
function AvisoSemLeitura({ falha, tipo }: { falha: string | null; tipo: TipoDeErro | null }) {
  const motivo = falha === null ? null : motivoSemSom(tipo);
  return (
    <p class="som-aviso" title={falha ?? undefined}>
      {falha === null ? t('comum.carregando') : motivo ? t(motivo) : t('comum.semLeitura')}
    </p>
  );
}

export function ListaMixer() {
  const { lista, mudar, falha, tipoDaFalha } = useMixer();
  if (!lista) return <AvisoSemLeitura falha={falha} tipo={tipoDaFalha} />;
  if (lista.length === 0) return <p class="som-aviso">{t('ferramentas.semSomLongo')}</p>;
  return (
    <ul class="mixer-lista">
      {lista.map((s) => (
        <LinhaMixer key={s.pid} s={s} mudar={mudar} />
      ))}
    </ul>
  );
}

export function PainelMixer() {
  return (
    <div class="mixer-painel">
      <ListaMixer />
    </div>
  );
}

export function PainelVolume() {
  const { estado, fila, atualizar, falha, tipoDaFalha } = useVolume();
  const saidas = useSaidas(atualizar);
  const padrao = saidas.lista?.find((s) => s.padrao) ?? null;
  const grupo = `s${useId()}`;
  return (
    <div class="volume-painel">
      <CabecalhoPainel titulo={nomeVolume()} icone={<Icone nome="som" tamanho={20} />} contexto={padrao?.nome} />
      {!estado ? (
        <AvisoSemLeitura falha={falha} tipo={tipoDaFalha} />
      ) : (
        <div class="volume-corpo">
          <CartaoDoNivel estado={estado} fila={fila} />
          <SecaoPainel titulo={t('volume.apps')}>
            <ListaMixer key={padrao?.id ?? ''} />
          </SecaoPainel>
          {saidas.lista && saidas.lista.length > 0 && (
            <SecaoPainel titulo={t('volume.saida')} grupoDeRadios>
              {saidas.lista.map((s) => (
                <label key={s.id} class="painel-linha volume-saida">
                  <Icone nome={iconeDaSaida(s.tipo)} tamanho={18} />
                  <span class="painel-linha-texto">
                    <span class="painel-linha-titulo">{s.nome}</span>
                    {s.adaptador !== null && <span class="painel-linha-subtitulo">{s.adaptador}</span>}
                  </span>
                  <input type="radio" name={grupo} checked={s.padrao} onChange={() => saidas.escolher(s.id)} />
                  <span class="volume-marca">
                    <Icone nome="concluido" />
                  </span>
                </label>
              ))}
            </SecaoPainel>
          )}
        </div>
      )}
    </div>
  );
}
