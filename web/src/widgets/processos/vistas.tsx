// The process tiles and their panel: the applications using the most processor and memory.
import {
  BotaoAcaoWindows,
  Icone,
  Ladrilho,
  formatarGigabytes,
  formatarAteUmaCasa,
  idiomaAtual,
  useConsulta,
  type PropsCompacto,
} from '../base';
import { maximoDeProcessos, nomeDoProcesso, type Processo } from './logica';
import { t, type ChaveTexto } from './textos';

type Lista = 'porCpu' | 'porMemoria';

const rotulos: Readonly<Record<Lista, ChaveTexto>> = {
  porCpu: 'computador.maisCpu',
  porMemoria: 'computador.maisMemoria',
};

/** CPU: the share with at most one decimal; memory: the size. */
function valorDo(lista: Lista, p: Processo): string {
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

function Cartao({ lista, itens }: { lista: Lista; itens: readonly Processo[] }) {
  return (
    <section class="widget-cartao processos-cartao">
      <h3 class="processos-titulo">{t(rotulos[lista])}</h3>
      <ol class="processos-lista">
        {itens.slice(0, maximoDeProcessos).map((p, i) => (
          <li key={i}>
            <span class="processos-nome">{nomeDoProcesso(p.nome, idiomaAtual())}</span>
            <span class="processos-valor">{valorDo(lista, p)}</span>
          </li>
        ))}
      </ol>
    </section>
  );
}

export function PainelProcessos() {
  const { valor } = useConsulta('processos', {}, 2000);
  if (!valor) return <p class="fraco processos-painel">{t('comum.carregando')}</p>;
  return (
    <div class="processos-painel">
      <Cartao lista="porCpu" itens={valor.porCpu} />
      <Cartao lista="porMemoria" itens={valor.porMemoria} />
      <BotaoAcaoWindows qual="gerenciador">{t('computador.abrirGerenciador')}</BotaoAcaoWindows>
    </div>
  );
}
