// The camera switch, the keyboard-language tile and the desktop-icons switch.
import { useEffect, useRef, useState } from 'preact/hooks';
import {
  BotaoAcao,
  Icone,
  Ladrilho,
  exigirAcao,
  formatoAtual,
  invoke,
  nomeDoWidget,
  registrarFalha,
  useConsulta,
  type PropsCompacto,
  LadrilhoCarregando,
} from '../base';
import { nomeDoIdioma, partesDoTeclado } from './logica';
import { t } from './textos';

/** An optimistic value shown until the next reply or poll (a new `lidoEm`). */
function useOtimista<T>(lidoEm: number) {
  const [o, setO] = useState<{ valor: T; lidoEm: number } | null>(null);
  return {
    valor: (real: T) => (o && o.lidoEm === lidoEm ? o.valor : real),
    mostrar: (valor: T) => setO({ valor, lidoEm }),
    esquecer: () => setO(null),
  };
}

export function CompactoCamera(_: PropsCompacto) {
  const c = useConsulta('camera', {}, 5000);
  const otimista = useOtimista<boolean>(c.lidoEm);
  if (!c.lido) return <LadrilhoCarregando nome="camera" falha={c.falha} />;
  if (c.valor === null) {
    return (
      <BotaoAcao
        titulo={t('computador.camera')}
        abre
        className="pc-camera"
        agir={async () => {
          // With nothing here to open either, the press says so on the tile.
          await exigirAcao('camera');
          await invoke('acao_windows', { qual: 'camera' }).catch(registrarFalha('camera', 'acao_windows camera'));
        }}
      >
        <Ladrilho icone={<Icone nome="camera" tamanho={22} />} />
      </BotaoAcao>
    );
  }
  const liberada = otimista.valor(c.valor);
  const alternar = () => {
    const antes = liberada;
    otimista.mostrar(!antes);
    return invoke('camera', { liberar: !antes }).then(
      (r) => {
        otimista.esquecer();
        c.setValor(r);
      },
      (e: unknown) => {
        // The switch goes back to what it was; the failure is only logged.
        otimista.mostrar(antes);
        registrarFalha('camera', 'camera')(e);
      },
    );
  };
  return (
    <BotaoAcao
      titulo={t(liberada ? 'computador.cameraBloquear' : 'computador.cameraLiberar')}
      ativo={liberada}
      className="pc-camera"
      agir={alternar}
    >
      <Ladrilho
        icone={<Icone nome={liberada ? 'cameraCheia' : 'cameraDesligada'} />}
        rotulo={nomeDoWidget({ id: 'camera', nome: 'Câmera' })}
        rotuloSoGrande
        valor={t(liberada ? 'computador.cameraLiberada' : 'computador.cameraBloqueada')}
      />
    </BotaoAcao>
  );
}

/** Runs `depois` `ms` after the call, unless the view went away first. */
function useDepois() {
  const timer = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => () => clearTimeout(timer.current), []);
  return (ms: number, depois: () => void) => {
    clearTimeout(timer.current);
    timer.current = setTimeout(depois, ms);
  };
}

export function CompactoTeclado(_: PropsCompacto) {
  const c = useConsulta('teclado', {}, 1500);
  const depois = useDepois();
  const partes = partesDoTeclado(c.valor ?? '');
  if (!c.lido) return <LadrilhoCarregando nome="teclado" falha={c.falha} />;
  // An empty reply (no layout known for the window in front) hides it until the next one.
  if (!partes || !c.valor) return null;
  const trocar = () =>
    invoke('acao_windows', { qual: 'trocar-teclado' })
      .catch(registrarFalha('teclado', 'acao_windows trocar-teclado'))
      .finally(() => depois(400, c.atualizar));
  return (
    <BotaoAcao
      titulo={t('computador.tecladoDica', { nome: nomeDoIdioma(c.valor, formatoAtual()) })}
      abre
      className="pc-teclado"
      agir={trocar}
    >
      <Ladrilho
        className="pc-teclado"
        icone={<Icone nome="teclado" />}
        valor={
          <>
            {partes.lingua}
            {partes.regiao && <small class="fraco pc-teclado-regiao">{partes.regiao}</small>}
          </>
        }
      />
    </BotaoAcao>
  );
}

export function CompactoIconesArea(_: PropsCompacto) {
  const c = useConsulta('icones_area', {}, 5000);
  const otimista = useOtimista<boolean>(c.lidoEm);
  const depois = useDepois();
  // Hidden until an answer says the desktop has icons to show or hide.
  if (c.valor === null) return null;
  const mostrados = otimista.valor(c.valor);
  const alternar = () => {
    otimista.mostrar(!mostrados);
    return invoke('acao_windows', { qual: 'icones' })
      .catch(registrarFalha('icones-area', 'acao_windows icones'))
      .finally(() => depois(300, c.atualizar));
  };
  return (
    <BotaoAcao
      titulo={t(mostrados ? 'ferramentas.esconderIcones' : 'ferramentas.mostrarIcones')}
      ativo={mostrados}
      className="pc-icones-area"
      agir={alternar}
    >
      <Ladrilho icone={<Icone nome={mostrados ? 'appsCheios' : 'widgets'} tamanho={22} />} />
    </BotaoAcao>
  );
}
