// Stock quotes as key-connected widgets: the B3 list and chart (brapi, key optional) and the US
// list (Finnhub, key required).
import {
  Ladrilho,
  MiniGrafico,
  baseServicoComChave,
  widgetComChave,
  type ServicoComChave,
  type VisoesWidget,
} from '../base';
import { formatarVariacao } from './logica';
import {
  formatarPrecoAcao,
  hostBrapi,
  hostFinnhub,
  lerAcoesB3,
  lerAcoesEua,
  linhasDePreco,
  type CotacaoAcao,
  type LeituraAcoes,
} from './logica-acoes';
import { t } from './textos';

/** Always shown for stocks: 0.0% counts as up. */
export function SeloAcao({ v }: { v: number }) {
  if (!Number.isFinite(v)) return null;
  return <span class={v >= 0 ? 'variacao sobe' : 'variacao desce'}>{`${formatarVariacao(v)}%`}</span>;
}

const campoLista = (dica: string) => [{ chave: 'lista', rotulo: t('acoes.lista'), dica, opcional: true }];

export const servicoAcoes: ServicoComChave<LeituraAcoes> = {
  id: 'acoes',
  nome: 'brapi',
  icone: 'tendencia',
  get ajuda() {
    return t('acoes.brapiAjuda');
  },
  pagina: `https://${hostBrapi}/dashboard`,
  get campos() {
    return campoLista('PETR4, VALE3, ITUB4');
  },
  opcoesPadrao: {},
  chaveOpcional: true,
  intervaloSeg: 900,
  buscar: lerAcoesB3,
};

export const servicoAcoesEua: ServicoComChave<LeituraAcoes> = {
  id: 'acoes-eua',
  nome: 'Finnhub',
  icone: 'graficos',
  get ajuda() {
    return t('acoes.finnhubAjuda');
  },
  pagina: `https://${hostFinnhub}/dashboard`,
  get campos() {
    return campoLista('AAPL, MSFT, NVDA');
  },
  opcoesPadrao: {},
  intervaloSeg: 600,
  buscar: (ctx) => lerAcoesEua(ctx),
};

const baseAcoes = baseServicoComChave(servicoAcoes);
const baseAcoesEua = baseServicoComChave(servicoAcoesEua);

function LadrilhosDeAcoes({ acoes }: { acoes: readonly CotacaoAcao[] }) {
  return (
    <span class="ladrilhos dn-ladrilhos">
      {acoes.slice(0, 4).map((a) => (
        <Ladrilho
          key={a.sigla}
          className="dn-acao"
          rotulo={a.sigla}
          valor={
            <>
              {formatarPrecoAcao(a)}
              <SeloAcao v={a.variacao} />
            </>
          }
        />
      ))}
    </span>
  );
}

function ListaDeAcoes({ acoes, fonte }: { acoes: readonly CotacaoAcao[]; fonte: string }) {
  return (
    <div class="dn-acoes">
      <ul>
        {acoes.map((a) => (
          <li key={a.sigla}>
            <strong>{a.sigla}</strong>
            <span>{formatarPrecoAcao(a)}</span>
            <SeloAcao v={a.variacao} />
          </li>
        ))}
      </ul>
      <small class="dn-fonte">{fonte}</small>
    </div>
  );
}

const copiarPrimeira = (d: LeituraAcoes) => (d.acoes[0] ? linhasDePreco([d.acoes[0]]) : null);

export const acoesB3: VisoesWidget = widgetComChave(servicoAcoes, baseAcoes, {
  id: 'acoes-b3',
  nome: 'Ações da B3',
  get detalhe() {
    return t('contas.detalhe.acoes');
  },
  get descricao() {
    return t('contas.barra.acoes');
  },
  ladrilho: (d) => <LadrilhosDeAcoes acoes={d.acoes} />,
  painel: (d) => <ListaDeAcoes acoes={d.acoes} fonte={t('acoes.fonteB3')} />,
  tamanhoPainel: { largura: 320, altura: 360 },
  copiar: (d) => linhasDePreco(d.acoes),
});

export const acaoGrafico: VisoesWidget = widgetComChave(servicoAcoes, baseAcoes, {
  id: 'acao-grafico',
  nome: 'Gráfico de uma ação',
  get detalhe() {
    return t('contas.detalhe.grafico');
  },
  get descricao() {
    return t('contas.barra.grafico');
  },
  ladrilho: (d) => {
    const a = d.acoes[0];
    if (!a) return null;
    return (
      <Ladrilho
        className="receita dn-grafico"
        rotulo={`${a.sigla} · ${t('acoes.mes')}`}
        valor={
          <>
            {formatarPrecoAcao(a)}
            <SeloAcao v={a.variacao} />
            <MiniGrafico valores={a.historico} maximo={0} largura={52} altura={20} />
          </>
        }
      />
    );
  },
  painel: (d) => {
    const a = d.acoes[0];
    if (!a) return null;
    return (
      <div class="painel-cartao dn-painel">
        <small class="fraco">{a.sigla}</small>
        <strong class="dn-valor">{formatarPrecoAcao(a)}</strong>
        <MiniGrafico valores={a.historico} maximo={0} largura={280} altura={64} />
        <span class="dn-linha">{t('acoes.ultimoMes')}</span>
      </div>
    );
  },
  tamanhoPainel: { largura: 320, altura: 300 },
  copiar: copiarPrimeira,
});

export const acoesEua: VisoesWidget = widgetComChave(servicoAcoesEua, baseAcoesEua, {
  id: 'acoes-eua-lista',
  nome: 'Ações dos EUA',
  get detalhe() {
    return t('contas.detalhe.acoes');
  },
  get descricao() {
    return t('contas.barra.acoes');
  },
  ladrilho: (d) => <LadrilhosDeAcoes acoes={d.acoes} />,
  painel: (d) => <ListaDeAcoes acoes={d.acoes} fonte={t('acoes.fonteEua')} />,
  tamanhoPainel: { largura: 320, altura: 340 },
  copiar: (d) => linhasDePreco(d.acoes),
});
