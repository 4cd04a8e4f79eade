// The relogios family's panel views, loaded when a window first shows one.
import { formatarHora, nomeDaCidade, pulsoDoRelogio, type LinhaFuso, type PropsPainel } from '../base';
import { cidadeDaHoraMundo, cidadesDasOpcoes, rotuloDiferenca } from './logica';
import { lerCidades } from './opcoes';
import { Mostrador } from './vistas-mostrador';

export function ListaCidades({ cidades }: { cidades: LinhaFuso[] }) {
  const agora = pulsoDoRelogio(1000);
  return (
    <ul class="lista mundo-lista">
      {cidades.map((l, i) => (
        <li key={i}>
          <Mostrador instante={agora} fuso={l.fuso} tamanho={34} />
          <span class="mundo-nome">
            {nomeDaCidade(l)}
            <small>{rotuloDiferenca(agora, l.fuso)}</small>
          </span>
          <b>{formatarHora(agora, l.fuso)}</b>
        </li>
      ))}
    </ul>
  );
}

// ---- panels, options and menus of the city clocks

export function PainelRelogiosMundo({ opcoes }: PropsPainel) {
  return <ListaCidades cidades={cidadesDasOpcoes(lerCidades(opcoes))} />;
}

export function PainelHoraMundo({ opcoes }: PropsPainel) {
  return <ListaCidades cidades={[cidadeDaHoraMundo(lerCidades(opcoes))]} />;
}
