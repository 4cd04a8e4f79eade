// Today's Mercado Livre sales and Mercado Pago receipts: the tile, the panel with the latest
// orders or payments, the account section of the options, the menus.
import {
  LinhaPainel,
  SecaoContaOauth,
  acoesDeConta,
  apiSegredos,
  formatarHora,
  formatoAtual,
  fusoDaPagina,
  useContaOauth,
  useOpcoesWidget,
  type Configuracao,
  type ContextoBusca,
  type DefinicaoWidget,
  type ItemMenu,
  type PropsCompacto,
  type PropsOpcoes,
  type VisoesWidget,
} from '../base';
import { paginas } from './logica';
import {
  lerMercadoLivre,
  lerMercadoPago,
  semRecebidosMp,
  semVendasMl,
  type RecebidosMp,
  type VendasMl,
} from './logica-mercado';
import { t } from './textos';
import { PainelDaConta, compactoDaConta } from './vistas-conta';

const reais = (v: number) => new Intl.NumberFormat('pt-BR', { style: 'currency', currency: 'BRL' }).format(v);
const inteiro = (n: number) => new Intl.NumberFormat(formatoAtual()).format(n);
const hora = (ms: number) => (Number.isFinite(ms) ? formatarHora(new Date(ms), fusoDaPagina()) : null);

const temUsuario = (o: Record<string, unknown>) => typeof o.usuario === 'string' && o.usuario !== '';

/** Mercado Livre counts as connected only with the seller id its sign-in answered. */
function useContaMl() {
  const { o } = useOpcoesWidget('mercado-livre', { versao: 0, usuario: '' });
  return useContaOauth('mercado-livre', t('mercadoLivre.servico'), {
    guardarUsuario: true,
    contaConfigurada: temUsuario(o),
  });
}

export async function buscarMercadoLivre(ctx: ContextoBusca): Promise<VendasMl> {
  if (!temUsuario(ctx.opcoes) || !(await apiSegredos.existe('mercado-livre', 'oauth'))) return semVendasMl;
  return lerMercadoLivre(ctx);
}

export async function buscarMercadoPago(ctx: ContextoBusca): Promise<RecebidosMp> {
  if (!(await apiSegredos.existe('mercado-pago', 'oauth'))) return semRecebidosMp;
  return lerMercadoPago(ctx, Date.now(), fusoDaPagina());
}

const CompactoMl = compactoDaConta<VendasMl>({
  id: 'mercado-livre',
  classe: 'ml-ladrilho',
  icone: 'sacola',
  servico: () => t('mercadoLivre.servico'),
  rotulo: () => t('mercadoLivre.vendasHoje'),
  titulo: () => t('mercadoLivre.vendasHojeMl'),
  valor: (d) => `${inteiro(d.quantidade)}${d.parcial ? '+' : ''} · ${reais(d.total)}`,
});

function PainelMl({ leitura }: PropsCompacto) {
  const c = useContaMl();
  const d = leitura.dados as VendasMl | null;
  return (
    <PainelDaConta
      id="mercado-livre"
      classe="ml-painel"
      icone="sacola"
      servico={t('mercadoLivre.servico')}
      detalhe={t('mercadoLivre.vendasHoje')}
      descricao={t('contas.barra.ml')}
      rodape={t('mercadoLivre.rodape')}
      c={c}
      leitura={leitura}
      conteudo={
        d?.conectada
          ? () => (
              <>
                <LinhaPainel
                  titulo={t('mercadoLivre.vendasHojeMl')}
                  subtitulo={`${t(d.quantidade === 1 ? 'mercadoLivre.pedidoUm' : 'mercadoLivre.pedidos', { n: inteiro(d.quantidade) })}${d.parcial ? ` ${t('mercadoLivre.ouMais')}` : ''}`}
                  valor={reais(d.total)}
                />
                {d.ultimas.map((v, i) => {
                  const h = hora(v.quando);
                  const itens = t(v.itens === 1 ? 'mercadoLivre.itemUm' : 'mercadoLivre.itens', {
                    n: inteiro(v.itens),
                  });
                  return (
                    <LinhaPainel
                      key={i}
                      titulo={v.titulo || t('mercadoLivre.pedido')}
                      subtitulo={h ? `${h} · ${itens}` : itens}
                      valor={reais(v.valor)}
                    />
                  );
                })}
              </>
            )
          : null
      }
    />
  );
}

function useAcoesMenuMl(config: Configuracao, w: DefinicaoWidget): ItemMenu[] {
  const c = useContaMl();
  return acoesDeConta(c.conectada, 'mercado-livre', w, config);
}

const CompactoMp = compactoDaConta<RecebidosMp>({
  id: 'mercado-pago',
  classe: 'mp-ladrilho',
  icone: 'carteira',
  servico: () => t('mercadoPago.servico'),
  rotulo: () => t('mercadoPago.recebidoHoje'),
  titulo: () => t('mercadoPago.recebidoHojeMp'),
  valor: (d) => `${reais(d.total)}${d.parcial ? '+' : ''}`,
});

const metodo = (m: string) => (m === 'pix' ? t('mercadoPago.pix') : m === 'account_money' ? t('mercadoPago.saldo') : m);

function PainelMp({ leitura }: PropsCompacto) {
  const c = useContaOauth('mercado-pago', t('mercadoPago.servico'));
  const d = leitura.dados as RecebidosMp | null;
  return (
    <PainelDaConta
      id="mercado-pago"
      classe="mp-painel"
      icone="carteira"
      servico={t('mercadoPago.servico')}
      detalhe={t('contas.detalhe.mp')}
      descricao={t('contas.barra.mp')}
      rodape={t('mercadoPago.rodape')}
      c={c}
      leitura={leitura}
      conteudo={
        d?.conectada
          ? () => (
              <>
                <LinhaPainel
                  titulo={t('mercadoPago.recebidoHojeMp')}
                  subtitulo={`${t(d.quantidade === 1 ? 'mercadoPago.pagamentoUm' : 'mercadoPago.pagamentos', { n: inteiro(d.quantidade) })}${d.parcial ? ` ${t('mercadoPago.ouMais')}` : ''} · ${t('mercadoPago.liquido', { valor: reais(d.liquido) })}`}
                  valor={reais(d.total)}
                />
                {d.ultimos.map((p, i) => {
                  const h = hora(p.quando);
                  return (
                    <LinhaPainel
                      key={i}
                      titulo={h ? `${metodo(p.metodo)} · ${h}` : metodo(p.metodo)}
                      subtitulo={p.descricao ? <small>{p.descricao}</small> : undefined}
                      valor={reais(p.valor)}
                    />
                  );
                })}
              </>
            )
          : null
      }
    />
  );
}

function useAcoesMenuMp(config: Configuracao, w: DefinicaoWidget): ItemMenu[] {
  const c = useContaOauth('mercado-pago', t('mercadoPago.servico'));
  return acoesDeConta(c.conectada, 'mercado-pago', w, config, paginas.mercadoPago);
}

const opcoesConta = (id: string, servico: () => string) =>
  function OpcoesConta({ opcoes }: PropsOpcoes) {
    return <SecaoContaOauth id={id} servico={servico()} opcoes={opcoes} />;
  };

export const mercadoLivre: VisoesWidget = {
  id: 'mercado-livre',
  opcoesPadrao: { versao: 0, usuario: '' },
  marcaMenu: 'mercado-livre',
  buscar: buscarMercadoLivre,
  intervaloSeg: 600,
  Compacto: CompactoMl,
  Painel: PainelMl,
  Opcoes: opcoesConta('mercado-livre', () => t('mercadoLivre.servico')),
  useAcoesMenu: useAcoesMenuMl,
  semCabecalho: true,
  tamanhoPainel: { largura: 340, altura: 360 },
};

export const mercadoPago: VisoesWidget = {
  id: 'mercado-pago',
  opcoesPadrao: { versao: 0, usuario: '' },
  marcaMenu: 'mercado-pago',
  buscar: buscarMercadoPago,
  intervaloSeg: 300,
  Compacto: CompactoMp,
  Painel: PainelMp,
  Opcoes: opcoesConta('mercado-pago', () => t('mercadoPago.servico')),
  useAcoesMenu: useAcoesMenuMp,
  semCabecalho: true,
  tamanhoPainel: { largura: 340, altura: 360 },
};
