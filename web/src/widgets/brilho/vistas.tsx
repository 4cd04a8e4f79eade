// The brightness tile (the mouse wheel changes it) and its panel's slider.
import { useRef } from 'preact/hooks';
import {
  Icone,
  Ladrilho,
  LadrilhoIndisponivel,
  invoke,
  nomeDoWidget,
  registrarFalha,
  useConsulta,
  type PropsCompacto,
  LadrilhoCarregando,
} from '../base';
import { nivelDepoisDaRoda, textoDoBrilho } from './logica';
import { t } from './textos';

export const nome = () => nomeDoWidget({ id: 'brilho', nome: 'Brilho da tela' });

/**
 * Sets the level, one call at a time: while one runs, only the newest level waits for its turn.
 * With `aplicar` the level the back end answers is shown; a refusal reads the level again.
 */
export function useDefinirBrilho(setValor: (v: number | null) => void, atualizar: () => void, aplicar: boolean) {
  const estado = useRef<{ emVoo: boolean; proximo: number | null }>({ emVoo: false, proximo: null });
  const enviar = (nivel: number) => {
    const e = estado.current;
    if (e.emVoo) {
      e.proximo = nivel;
      return;
    }
    e.emVoo = true;
    invoke('brilho', { nivel })
      .then(
        (r) => {
          if (aplicar && e.proximo === null) setValor(r);
        },
        (erro: unknown) => {
          registrarFalha('brilho', 'brilho')(erro);
          atualizar();
        },
      )
      .finally(() => {
        e.emVoo = false;
        const p = e.proximo;
        e.proximo = null;
        if (p !== null) enviar(p);
      });
  };
  return (nivel: number) => {
    setValor(nivel);
    enviar(nivel);
  };
}

export function CompactoBrilho(_: PropsCompacto) {
  const { valor, setValor, lido, atualizar, falha } = useConsulta('brilho', {}, 5000);
  const definir = useDefinirBrilho(setValor, atualizar, true);
  if (!lido) return <LadrilhoCarregando nome="sol" rotulo={nome()} falha={falha} />;
  if (valor === null) return <LadrilhoIndisponivel nome="sol" rotulo={nome()} title={t('ferramentas.semBrilho')} />;
  const rolar = (e: WheelEvent) => {
    e.preventDefault();
    const novo = nivelDepoisDaRoda(valor, e.deltaY);
    if (novo !== valor) definir(novo);
  };
  return (
    <span class="brilho" onWheel={rolar}>
      <Ladrilho
        icone={<Icone nome="sol" />}
        rotulo={nome()}
        rotuloSoGrande
        title={t('ferramentas.brilhoDica')}
        manterDica
        valor={textoDoBrilho(valor)}
      />
    </span>
  );
}
