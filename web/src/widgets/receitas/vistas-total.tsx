// The total of the connected revenue services in reais: each service's own read (the same one its
// revenue widget shows), the central bank's PTAX rates (the currency converter's read) while some part needs them, the sum.
import {
  LadrilhoContaEmAviso,
  falhaDaLeitura,
  LadrilhoIndisponivel,
  itemCopiar,
  nomeDoWidget,
  pecaPartilhada,
  useLeitura,
  useLeituraComChave,
  type Configuracao,
  type ItemMenu,
  type Leitura,
  LadrilhoCarregando,
} from '../base';
import {
  formatoDeMoeda,
  precisaDePtax,
  somarEmReais,
  type CotacoesPtax,
  type ParteDoTotal,
  type ResumoDeReceita,
} from './logica';
import { idsReceita, type IdReceita } from './logica-servicos';
import { t } from './textos';
import { basesReceita, servicosReceita, LadrilhoReceita } from './vistas';

/** The central bank's PTAX selling rates: the currency converter's own read, so the two share the
 *  cached answers. */
const semCambio = { id: 'conversor', opcoesPadrao: {} } as const;

interface Servico {
  id: IdReceita;
  conectado: boolean | null;
  leitura: Leitura;
}

export interface EstadoTotal {
  servicos: Servico[];
  partes: ParteDoTotal[];
  falhas: Servico[];
  total: ResumoDeReceita | null;
  algumConectado: boolean;
}

/** Every revenue service's key and read, in a fixed order (the hooks run the same every render). */
export function useTotal(config: Configuracao): EstadoTotal {
  const servicos = idsReceita.map((id): Servico => {
    // eslint-disable-next-line react-hooks/rules-of-hooks -- the list of services never changes
    const { leitura, conectado } = useLeituraComChave(basesReceita[id], config, false);
    return { id, conectado, leitura };
  });
  const partes = servicos
    .filter((s) => s.conectado === true && s.leitura.dados !== null)
    .map((s) => ({ id: s.id, resumo: s.leitura.dados as ResumoDeReceita }));
  const ptax = useLeitura(
    pecaPartilhada('leitorCambio') ?? semCambio,
    config,
    precisaDePtax(partes.map((p) => p.resumo.moeda)),
  );
  return {
    servicos,
    partes,
    falhas: servicos.filter((s) => s.conectado === true && s.leitura.erro !== null),
    total: somarEmReais(partes, (ptax.dados as CotacoesPtax | null) ?? null),
    algumConectado: servicos.some((s) => s.conectado === true),
  };
}

export const nomeTotal = () => nomeDoWidget({ id: 'receita-total', nome: 'Receita total' });

export function CompactoTotal({ config }: { config: Configuracao }) {
  const e = useTotal(config);
  // Until every service has said whether it has a key, nothing is known enough to draw.
  if (e.servicos.some((s) => s.conectado === null)) return <LadrilhoCarregando nome="carteira" rotulo={nomeTotal()} />;
  const falha = e.falhas[0];
  if (falha) {
    const s = servicosReceita[falha.id];
    return <LadrilhoContaEmAviso id={s.id} nome={s.nome} icone={s.icone} erro={falhaDaLeitura(falha.leitura)} />;
  }
  if (e.total) return <LadrilhoReceita resumo={e.total} rotulo={t('negocios.totalHoje')} />;
  return (
    <LadrilhoIndisponivel
      nome="carteira"
      rotulo={nomeTotal()}
      estado={t(e.algumConectado ? 'negocios.receitaIndisponivel' : 'negocios.semLojas')}
    />
  );
}

export function useAcoesMenuTotal(config: Configuracao): ItemMenu[] {
  const e = useTotal(config);
  return [itemCopiar(e.total ? formatoDeMoeda(e.total.hoje, 'BRL', 2) : null)];
}
