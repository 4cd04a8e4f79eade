// The process tiles and their panel: the applications using the most processor and memory.
import {
  Icone,
  Ladrilho,
  formatarGigabytes,
  formatarAteUmaCasa,
  idiomaAtual,
  useConsulta,
  type PropsCompacto,
} from '../base';
import { nomeDoProcesso, type Processo } from './logica';
import { t, type ChaveTexto } from './textos';

export type Lista = 'porCpu' | 'porMemoria';

export const rotulos: Readonly<Record<Lista, ChaveTexto>> = {
  porCpu: 'computador.maisCpu',
  porMemoria: 'computador.maisMemoria',
};

/** CPU: the share with at most one decimal; memory: the size. */
export function valorDo(lista: Lista, p: Processo): string {
  return lista === 'porCpu' ? `${formatarAteUmaCasa(p.cpu ?? 0)}%` : formatarGigabytes(p.memoria);
}

function criarLadrilho(lista: Lista) {
  return function CompactoProcessos(_: PropsCompacto) {
    const { valor } = useConsulta('processos', {}, 3000);
    const primeiro = valor?.[lista]?.[0];
    const nome = primeiro ? nomeDoProcesso(primeiro.nome, idiomaAtual()) : null;
    return (
      <Ladrilho
        className="processos"
        icone={<Icone nome="processos" />}
        rotulo={t(rotulos[lista])}
        rotuloSoGrande
        title={nome ?? undefined}
        valor={
          primeiro ? (
            <>
              <span class="processos-nome">{nome}</span>
              <span class="processos-valor">{valorDo(lista, primeiro)}</span>
            </>
          ) : (
            '—'
          )
        }
      />
    );
  };
}

export const CompactoProcessosCpu = criarLadrilho('porCpu');
export const CompactoProcessosMemoria = criarLadrilho('porMemoria');
