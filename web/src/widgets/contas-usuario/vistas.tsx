// Unread mail, X followers, Search Console clicks (sign-in), YouTube subscribers (API key) and a
// public Instagram profile.
import {
  Icone,
  Ladrilho,
  LadrilhoConectar,
  LadrilhoContaEmAviso,
  falhaDaLeitura,
  LinhaPainel,
  MarcaServico,
  MiniGrafico,
  SecaoPainel,
  baseServicoComChave,
  formatoAtual,
  numeroCompacto,
  widgetComChave,
  type PropsCompacto,
  type ServicoComChave,
  type VisoesWidget,
} from '../base';
import {
  lerGmail,
  lerOutlook,
  lerSearchConsole,
  lerX,
  lerYoutube,
  paginas,
  type CanalYoutube,
  type Cliques,
  type NaoLidos,
  type PerfilInstagram,
  type PerfilX,
} from './logica';
import { t, tPlural } from './textos';
import { widgetOauth } from './vistas-oauth';

const inteiro = (n: number) => new Intl.NumberFormat(formatoAtual()).format(n);
const compacto = (n: number) => numeroCompacto(n, formatoAtual());

function naoLidos(servico: string) {
  return {
    ladrilho: (d: NaoLidos) => (
      <Ladrilho
        icone={<Icone nome="nota" />}
        rotulo={servico}
        rotuloSoGrande
        className={d.naoLidos !== 0 ? 'com-avisos' : undefined}
        valor={tPlural('oauth.naoLidos', d.naoLidos, { n: inteiro(d.naoLidos) })}
      />
    ),
    painel: (d: NaoLidos) => (
      <div class="oauth-numero">
        <strong>{inteiro(d.naoLidos)}</strong>
        <span>{tPlural('oauth.naoLidosCaixa', d.naoLidos)}</span>
      </div>
    ),
  };
}

export const gmail = widgetOauth<NaoLidos>({
  id: 'gmail',
  servico: 'Gmail',
  icone: 'email',
  intervaloSeg: 300,
  pagina: paginas.gmail,
  detalhe: () => t('contas.detalhe.naoLidos'),
  descricao: () => t('contas.barra.naoLidos'),
  ler: lerGmail,
  ...naoLidos('Gmail'),
});

export const outlook = widgetOauth<NaoLidos>({
  id: 'outlook',
  servico: 'Outlook',
  icone: 'email',
  intervaloSeg: 300,
  pagina: paginas.outlook,
  cadastroProprio: true,
  altura: 480,
  detalhe: () => t('contas.detalhe.naoLidos'),
  descricao: () => t('contas.barra.naoLidos'),
  ler: lerOutlook,
  ...naoLidos('Outlook'),
});

export const x = widgetOauth<PerfilX>({
  id: 'x',
  servico: 'X',
  icone: 'conversa',
  intervaloSeg: 3600,
  pagina: paginas.x,
  cadastroProprio: true,
  altura: 460,
  detalhe: () => t('contas.detalhe.seguidores'),
  descricao: () => t('contas.barra.x'),
  ler: lerX,
  ladrilho: (d) => (
    <Ladrilho
      icone={<Icone nome="globo" />}
      rotulo={`@${d.usuario}`}
      valor={tPlural('negocios.seguidores', d.seguidores, { n: compacto(d.seguidores) })}
    />
  ),
  painel: (d) => (
    <SecaoPainel>
      <LinhaPainel titulo={t('negocios.seguidoresRotulo')} valor={inteiro(d.seguidores)} />
      <LinhaPainel titulo={t('oauth.seguindo')} valor={inteiro(d.seguindo)} />
      <LinhaPainel titulo={t('negocios.posts')} valor={inteiro(d.posts)} />
    </SecaoPainel>
  ),
});

export const searchConsole = widgetOauth<Cliques>({
  id: 'search-console',
  servico: 'Search Console',
  icone: 'busca',
  intervaloSeg: 3600,
  pagina: paginas.searchConsole,
  campoSite: true,
  altura: 320,
  detalhe: () => t('contas.detalhe.cliques'),
  descricao: () => t('contas.barra.searchConsole'),
  ler: (ctx) => lerSearchConsole(ctx),
  ladrilho: (d) => (
    <Ladrilho
      className="receita"
      rotulo={t('oauth.cliques28')}
      valor={
        <>
          {compacto(d.cliques)}
          <MiniGrafico valores={d.serie} maximo={1} largura={44} altura={18} />
        </>
      }
    />
  ),
  painel: (d) => (
    <div class="painel-cartao dn-painel">
      <strong class="oauth-destaque">{tPlural('oauth.cliques', d.cliques, { n: inteiro(d.cliques) })}</strong>
      <span>{tPlural('oauth.impressoes', d.impressoes, { n: inteiro(d.impressoes) })}</span>
      <MiniGrafico valores={d.serie} maximo={1} largura={280} altura={56} />
      <small class="fraco">{t('oauth.ultimos28')}</small>
    </div>
  ),
});

// ---- YouTube: a key service

export const servicoYoutube: ServicoComChave<CanalYoutube> = {
  id: 'youtube',
  nome: 'YouTube',
  icone: 'tocar',
  get ajuda() {
    return t('negocios.youtubeAjuda');
  },
  pagina: paginas.chavesGoogle,
  paginaMenu: paginas.youtubeStudio,
  formatoChave: 'AIza…',
  get campos() {
    return [{ chave: 'canal', rotulo: t('negocios.canal'), dica: '@seucanal' }];
  },
  opcoesPadrao: {},
  intervaloSeg: 3600,
  buscar: (ctx) => lerYoutube(ctx),
};

export const youtube: VisoesWidget = widgetComChave(servicoYoutube, baseServicoComChave(servicoYoutube), {
  id: 'youtube-inscritos',
  nome: 'YouTube: inscritos',
  get detalhe() {
    return t('contas.detalhe.youtube');
  },
  get descricao() {
    return t('contas.barra.youtube');
  },
  ladrilho: (d) => (
    <Ladrilho
      icone={<Icone nome="tocar" />}
      rotulo={d.nome}
      rotuloSoGrande
      valor={d.inscritos === null ? '—' : tPlural('negocios.inscritos', d.inscritos, { n: compacto(d.inscritos) })}
    />
  ),
  painel: (d) => (
    <SecaoPainel>
      <LinhaPainel titulo={t('negocios.inscritosRotulo')} valor={d.inscritos === null ? '—' : inteiro(d.inscritos)} />
      <LinhaPainel titulo={t('negocios.visualizacoes')} valor={inteiro(d.visualizacoes)} />
      <LinhaPainel titulo={t('negocios.videos')} valor={inteiro(d.videos)} />
    </SecaoPainel>
  ),
  tamanhoPainel: { largura: 500, altura: 440 },
});

export function CompactoInstagram({ leitura, opcoes }: PropsCompacto) {
  const dado = typeof opcoes.usuario === 'string' ? opcoes.usuario.trim().replace(/^@/, '') : '';
  const d = leitura.dados as PerfilInstagram | null;
  if (!dado) {
    return (
      <LadrilhoConectar
        id="instagram"
        nome="Instagram"
        icone="camera"
        acao={t('negocios.definirPerfil')}
        title={t('contas.definirPerfilAqui')}
      />
    );
  }
  if (leitura.erro)
    return <LadrilhoContaEmAviso id="instagram" nome="Instagram" icone="camera" erro={falhaDaLeitura(leitura)} />;
  const um = d?.seguidores === '1';
  return (
    <Ladrilho
      icone={<MarcaServico id="instagram" icone="camera" />}
      rotulo={d ? `@${dado}` : 'Instagram'}
      valor={d ? tPlural('negocios.seguidores', um ? 1 : 2, { n: d.seguidores }) : '—'}
    />
  );
}
