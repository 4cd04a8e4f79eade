// The connection views: the network tile with its radio switches and panel, the one-radio
// toggles and the airplane-mode toggle, each with the state it polls.
import { useEffect, useRef, useState } from 'preact/hooks';
import {
  BotaoAcao,
  ControleLadrilho,
  Icone,
  Ladrilho,
  LadrilhoIndisponivel,
  invoke,
  nomeDoWidget,
  registrarFalha,
  useConsulta,
  LadrilhoCarregando,
} from '../base';
import { iconeConexao, iconeDoRadio, nomeConexao, semInternet, type Conexoes, type Radio } from './logica';
import { t } from './textos';

export interface EstadoConexoes {
  estado: Conexoes | null;
  erro: string | null;
  definir: (qual: Radio, ligar: boolean) => void;
  /** The last read's failure, until one succeeds. */
  falha: string | null;
}

/** The polled connections; one radio switch at a time, a second press while one runs is dropped. */
export function useConexoes(periodo: number): EstadoConexoes {
  const consulta = useConsulta('conexoes', {}, periodo);
  const [erro, setErro] = useState<string | null>(null);
  const emVoo = useRef(false);
  const vivo = useRef(true);
  useEffect(
    () => () => {
      vivo.current = false;
    },
    [],
  );
  const definir = (qual: Radio, ligar: boolean) => {
    if (emVoo.current) return;
    emVoo.current = true;
    setErro(null);
    invoke('conexoes_definir', { qual, ligar })
      .then(
        (r) => {
          if (vivo.current) consulta.setValor(r);
        },
        (e: unknown) => {
          registrarFalha('conexoes', `conexoes_definir ${qual}`)(e);
          if (!vivo.current) return;
          setErro(t('conexoes.erroRadio'));
          consulta.atualizar();
        },
      )
      .finally(() => {
        emVoo.current = false;
      });
  };
  return { estado: consulta.valor, erro, definir, falha: consulta.falha };
}

export function abrirAjustes(qual: 'wifi' | 'bluetooth' | 'rede'): Promise<unknown> {
  return invoke('conexoes_ajustes', { qual }).catch(registrarFalha('conexoes', `abrir os ajustes de ${qual}`));
}

export const textoDoNome = (c: Conexoes) => {
  const n = nomeConexao(c);
  return 'nome' in n ? n.nome : t(n.chave);
};
export const nomeDoRadio = (qual: Radio) => t(qual === 'wifi' ? 'conexoes.wifi' : 'conexoes.bluetooth');

export function CompactoConexoes() {
  const { estado, erro, definir, falha } = useConexoes(3000);
  if (!estado) return <LadrilhoCarregando nome="wifi" falha={falha} />;
  const nome = textoDoNome(estado);
  const radios = (['wifi', 'bluetooth'] as const).filter((q) => estado[q] !== null);
  return (
    <Ladrilho
      className={semInternet(estado) ? 'conexoes sem-internet' : 'conexoes'}
      comControles={radios.length > 0}
      icone={<Icone nome={iconeConexao(estado)} />}
      rotulo={t(semInternet(estado) ? 'conexoes.semInternet' : 'conexoes.rotulo')}
      rotuloSoGrande
      valorAcessivel={nome}
      valor={
        <span class="conexoes-linha">
          <span class="conexoes-nome">{nome}</span>
          {radios.map((q) => {
            const ligado = estado[q] === true;
            return (
              <ControleLadrilho
                key={q}
                className={ligado ? 'conexoes-radio ligado' : 'conexoes-radio'}
                role="switch"
                aria-checked={ligado}
                aria-label={nomeDoRadio(q)}
                title={erro ?? nomeDoRadio(q)}
                onClick={() => definir(q, !ligado)}
              >
                <Icone nome={iconeDoRadio(q, ligado)} tamanho={16} />
              </ControleLadrilho>
            );
          })}
          {erro !== null && (
            <span class="conexoes-erro" role="status">
              {erro}
            </span>
          )}
        </span>
      }
    />
  );
}

function CompactoRadio({ qual }: { qual: Radio }) {
  const { estado, definir, falha } = useConexoes(3000);
  if (!estado) return <LadrilhoCarregando nome={qual === 'wifi' ? 'wifi' : 'bluetooth'} falha={falha} />;
  const ligado = estado[qual];
  const nome = nomeDoWidget({ id: qual, nome: qual === 'wifi' ? 'Wi-Fi' : 'Bluetooth' });
  if (ligado === null) {
    return (
      <button
        type="button"
        class="widget-botao conexoes-sem-radio"
        title={t('conexoes.semRadios')}
        onClick={() => void abrirAjustes('rede')}
      >
        <LadrilhoIndisponivel nome={iconeDoRadio(qual, false)} rotulo={nome} estado={t('atalhos.semRadio')} />
      </button>
    );
  }
  const valor = t(ligado ? 'atalhos.ligado' : 'atalhos.desligado');
  return (
    <BotaoAcao
      className="interruptor-ladrilho"
      ativo={ligado}
      titulo={`${nome}: ${valor}`}
      agir={() => definir(qual, !ligado)}
    >
      <Ladrilho icone={<Icone nome={iconeDoRadio(qual, ligado, true)} />} rotulo={nome} valor={valor} />
    </BotaoAcao>
  );
}

export const CompactoWifi = () => <CompactoRadio qual="wifi" />;
export const CompactoBluetooth = () => <CompactoRadio qual="bluetooth" />;

export function CompactoModoAviao() {
  const consulta = useConsulta('modo_aviao', {}, 5000);
  const estado = consulta.valor;
  if (!consulta.lido && estado === null) return <LadrilhoCarregando nome="aviao" falha={consulta.falha} />;
  const nome = nomeDoWidget({ id: 'modo-aviao', nome: 'Modo avião' });
  if (estado === null) {
    return <LadrilhoIndisponivel nome="aviao" rotulo={nome} title={t('conexoes.semRadios')} />;
  }
  const valor = t(estado ? 'atalhos.ligado' : 'atalhos.desligado');
  const alternar = () => {
    const antes = estado;
    consulta.setValor(!antes);
    return invoke('modo_aviao', { ligar: !antes }).then(
      (r) => consulta.setValor(r),
      (e: unknown) => {
        consulta.setValor(antes);
        throw e;
      },
    );
  };
  return (
    <BotaoAcao className="interruptor-ladrilho" ativo={estado} titulo={`${nome}: ${valor}`} agir={alternar}>
      <Ladrilho icone={<Icone nome={estado ? 'aviaoCheio' : 'aviao'} />} rotulo={nome} valor={valor} />
    </BotaoAcao>
  );
}
