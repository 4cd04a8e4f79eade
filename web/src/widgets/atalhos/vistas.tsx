// The shortcut tiles and the keep-awake switch.
import { useState } from 'preact/hooks';
import {
  BotaoAcao,
  Icone,
  exigirAcao,
  Ladrilho,
  LadrilhoCarregando,
  invoke,
  registrarFalha,
  useConsulta,
  type PropsCompacto,
} from '../base';
import type { Atalho } from './logica';
import { t } from './textos';

/**
 * An icon-only action tile that runs the shortcut's quick action. Where nothing on this system serves it, a press
 * asks nothing and the tile says so; any other refusal is only logged.
 */
export function atalhoWindowsWidget(a: Atalho) {
  return function CompactoAtalho(_: PropsCompacto) {
    const agir = async () => {
      await exigirAcao(a.qual);
      await invoke('acao_windows', { qual: a.qual }).catch(registrarFalha('atalhos', `acao_windows ${a.qual}`));
    };
    return (
      <BotaoAcao titulo={t(a.chave)} abre className="atalho-windows" agir={agir}>
        <Ladrilho icone={<Icone nome={a.icone} />} />
      </BotaoAcao>
    );
  };
}

export function useAcordado() {
  return useConsulta('manter_acordado', {}, 5000);
}

export function CompactoAcordado(_: PropsCompacto) {
  const c = useAcordado();
  const [otimista, setOtimista] = useState<{ valor: boolean; lidoEm: number } | null>(null);
  if (c.valor === null) return <LadrilhoCarregando nome="cafe" falha={c.falha} />;
  // An optimistic switch lasts until the reply or the next poll.
  const ligado = otimista && otimista.lidoEm === c.lidoEm ? otimista.valor : c.valor;
  const alternar = async () => {
    const alvo = !ligado;
    setOtimista({ valor: alvo, lidoEm: c.lidoEm });
    const r = await invoke('manter_acordado', { ligar: alvo });
    c.setValor(r);
  };
  return (
    <BotaoAcao
      titulo={t(ligado ? 'atalhos.acordadoLigado' : 'atalhos.acordadoDesligado')}
      ativo={ligado}
      className="acordado"
      agir={alternar}
    >
      <Ladrilho icone={<Icone nome={ligado ? 'cafeCheio' : 'cafe'} />} />
    </BotaoAcao>
  );
}
