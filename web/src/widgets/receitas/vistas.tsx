// Tiles and panels of the revenue and traffic widgets (the connector draws every other state).
import {
  Icone,
  Ladrilho,
  MiniGrafico,
  baseServicoComChave,
  widgetComChave,
  type IdWidget,
  type ServicoComChave,
  type VisoesWidget,
} from '../base';
import { formatoDeMoeda, numeroCompactoDaInterface, type Cliques, type ResumoDeReceita, type Visitas } from './logica';
import { idsReceita, servicoDeReceita, servicoDub, servicoPlausible, type IdReceita } from './logica-servicos';
import { t, tPlural } from './textos';

export const servicosReceita = Object.fromEntries(idsReceita.map((id) => [id, servicoDeReceita(id)])) as Record<
  IdReceita,
  ServicoComChave<ResumoDeReceita>
>;
/** One reading definition per service: the revenue widget and the total read it alike. */
export const basesReceita = Object.fromEntries(
  idsReceita.map((id) => [id, baseServicoComChave(servicosReceita[id])]),
) as Record<IdReceita, ReturnType<typeof baseServicoComChave<ResumoDeReceita>>>;

const escala = (serie: readonly number[]) => Math.max(1, ...serie);

export function LadrilhoReceita({
  resumo,
  rotulo,
  title,
}: {
  resumo: ResumoDeReceita;
  rotulo: string;
  title?: string;
}) {
  return (
    <Ladrilho
      className="receita"
      icone={<Icone nome="carteira" />}
      rotulo={rotulo}
      title={title ?? t('negocios.periodo', { valor: formatoDeMoeda(resumo.periodo, resumo.moeda) })}
      valor={
        <span class="receita-valor">
          {formatoDeMoeda(resumo.hoje, resumo.moeda)}
          <MiniGrafico valores={resumo.serie} maximo={escala(resumo.serie)} largura={48} altura={18} />
        </span>
      }
    />
  );
}

export function CartaoReceita({ resumo }: { resumo: ResumoDeReceita }) {
  return (
    <section class="widget-cartao receita-cartao">
      <span class="receita-rotulo">{t('negocios.hoje')}</span>
      <strong class="receita-hoje">{formatoDeMoeda(resumo.hoje, resumo.moeda, 2)}</strong>
      <MiniGrafico valores={resumo.serie} maximo={escala(resumo.serie)} largura={280} altura={60} />
      <span class="receita-periodo">
        {t('negocios.periodo', { valor: formatoDeMoeda(resumo.periodo, resumo.moeda, 2) })}
      </span>
    </section>
  );
}

function widgetDeReceita(id: IdReceita): VisoesWidget {
  const s = servicosReceita[id];
  return widgetComChave(s, basesReceita[id], {
    id: `receita-${id}` as IdWidget,
    nome: `Receita: ${s.nome}`,
    get detalhe() {
      return t('contas.detalhe.receita');
    },
    get descricao() {
      return t('contas.barra.receita');
    },
    ladrilho: (r) => <LadrilhoReceita resumo={r} rotulo={t('negocios.hojeEm', { nome: s.nome })} />,
    painel: (r) => (
      <div class="receita-painel">
        <CartaoReceita resumo={r} />
      </div>
    ),
    tamanhoPainel: { largura: 320, altura: 330 },
    copiar: (r) => formatoDeMoeda(r.hoje, r.moeda, 2),
  });
}

export const widgetsDeReceita: VisoesWidget[] = idsReceita.map(widgetDeReceita);

export const plausibleVisitas = widgetComChave(servicoPlausible, baseServicoComChave(servicoPlausible), {
  id: 'plausible-visitas',
  nome: 'Plausible: visitantes',
  get detalhe() {
    return t('contas.detalhe.plausible');
  },
  get descricao() {
    return t('contas.barra.plausible');
  },
  ladrilho: (v: Visitas, config) => {
    const site = config.opcoesWidgets?.plausible as { site?: unknown } | undefined;
    return (
      <Ladrilho
        className="receita"
        icone={<Icone nome="tendencia" />}
        rotulo={typeof site?.site === 'string' && site.site.trim() !== '' ? site.site : 'Plausible'}
        valor={
          <span class="receita-valor">
            {tPlural('negocios.visitantes', v.hoje, { n: numeroCompactoDaInterface(v.hoje) })}
            <MiniGrafico valores={v.serie} maximo={escala(v.serie)} largura={44} altura={18} />
          </span>
        }
      />
    );
  },
  painel: (v: Visitas) => (
    <div class="receita-painel">
      <section class="widget-cartao receita-cartao">
        <strong class="receita-hoje">
          {tPlural('negocios.visitantes', v.hoje, { n: numeroCompactoDaInterface(v.hoje) })}
        </strong>
        <span class="receita-rotulo">{tPlural('negocios.paginasHoje', v.paginas)}</span>
        <MiniGrafico valores={v.serie} maximo={escala(v.serie)} largura={280} altura={56} />
        <span class="receita-periodo">{t('negocios.ultimos7')}</span>
      </section>
    </div>
  ),
  copiar: (v) => String(v.hoje),
});

export const dubCliques = widgetComChave(servicoDub, baseServicoComChave(servicoDub), {
  id: 'dub-cliques',
  nome: 'Dub: cliques',
  get detalhe() {
    return t('contas.detalhe.dub');
  },
  get descricao() {
    return t('contas.barra.dub');
  },
  ladrilho: (c: Cliques) => (
    <Ladrilho
      className="receita"
      icone={<Icone nome="globo" />}
      rotulo={t('negocios.cliques24h')}
      valor={
        <span class="receita-valor">
          {numeroCompactoDaInterface(c.total)}
          <MiniGrafico valores={c.serie} maximo={escala(c.serie)} largura={44} altura={18} />
        </span>
      }
    />
  ),
  copiar: (c) => String(c.total),
});
