// The account widgets signed in through the browser (Gmail, Outlook, X, Search Console): one
// factory gives each its read, connect and warning tiles, the sign-in form in the panel and the
// account menu.
import type { ComponentChildren } from 'preact';
import { useState } from 'preact/hooks';
import {
  AjudaConta,
  FalhaOauth,
  FormularioOauth,
  Ladrilho,
  LadrilhoConectar,
  LadrilhoContaEmAviso,
  falhaDaLeitura,
  MarcaServico,
  RodapeConectado,
  abrirPaginaEFechar,
  acoesDeConta,
  apiSegredos,
  useContaOauth,
  type Configuracao,
  type ContextoBusca,
  type DefinicaoWidget,
  type IdWidget,
  type ItemMenu,
  type NomeIcone,
  type PropsCompacto,
  type VisoesWidget,
} from '../base';
import { erros } from './logica';
import { t } from './textos';

export interface DefinicaoOauth<D> {
  id: IdWidget;
  servico: string;
  icone: NomeIcone;
  intervaloSeg: number;
  pagina: string;
  cadastroProprio?: boolean;
  campoSite?: boolean;
  altura?: number;
  detalhe: () => string;
  descricao: () => string;
  ler: (ctx: ContextoBusca) => Promise<D>;
  ladrilho: (d: D) => ComponentChildren;
  painel: (d: D) => ComponentChildren;
}

// The connectors' own text, registered by them.
const fecharAjustes = 'contas.fecharAjustes' as Parameters<typeof t>[0];

type Conectado<D> = ({ conectada: true } & D) | { conectada: false };

/** The read of a sign-in widget: nothing is asked of the service until the account is connected. */
export function lerSeConectada<D>(id: string, ler: (ctx: ContextoBusca) => Promise<D>) {
  return async (ctx: ContextoBusca): Promise<Conectado<D>> => {
    if (!(await apiSegredos.existe(id, 'oauth'))) return { conectada: false };
    return { conectada: true, ...(await ler(ctx)) };
  };
}

function compactoOauth<D>(def: DefinicaoOauth<D>) {
  const { id, servico, icone } = def;
  return function Compacto({ leitura }: PropsCompacto) {
    const d = leitura.dados as Conectado<D> | null;
    if (leitura.erro && leitura.erro !== erros.site)
      return <LadrilhoContaEmAviso id={id} nome={servico} icone={icone} erro={falhaDaLeitura(leitura)} />;
    if (leitura.erro === erros.site || d?.conectada === false)
      return <LadrilhoConectar id={id} nome={servico} icone={icone} />;
    if (d?.conectada) return <>{def.ladrilho(d)}</>;
    return (
      <Ladrilho
        icone={<MarcaServico id={id} icone={icone} />}
        rotulo={servico}
        rotuloSoGrande
        valor={<span class="fraco">—</span>}
      />
    );
  };
}

function painelOauth<D>(def: DefinicaoOauth<D>, opcoes: { cadastroProprio: boolean }) {
  const { id, servico, icone } = def;
  return function Painel({ leitura }: PropsCompacto) {
    const c = useContaOauth(id, servico, opcoes);
    const [editando, setEditando] = useState(false);
    if (c.conectada === null) return null;
    const d = leitura.dados as Conectado<D> | null;
    if (!c.conectada || (def.campoSite && c.o.site === '') || editando) {
      return (
        <div class="oauth-painel">
          <FormularioOauth
            identidade={{ id, nome: servico, detalhe: def.detalhe(), icone, descricao: def.descricao() }}
            exemplo={id}
            campoSite={def.campoSite}
            cadastroProprio={def.cadastroProprio}
            falhaSite={editando ? falhaDaLeitura(leitura) : undefined}
            c={c}
            concluir={() => setEditando(false)}
          />
          {editando && (
            <button type="button" class="painel-botao painel-botao-sutil" onClick={() => setEditando(false)}>
              {t(fecharAjustes)}
            </button>
          )}
        </div>
      );
    }
    return (
      <div class="oauth-painel">
        <h2 class="oauth-titulo">
          <MarcaServico id={id} icone={icone} />
          {servico}
        </h2>
        {leitura.erro && (
          <FalhaOauth
            id={id}
            nome={servico}
            erro={falhaDaLeitura(leitura)}
            c={c}
            carregando={leitura.carregando}
            tentar={leitura.tentarDeNovo}
            corrigir={def.campoSite ? () => setEditando(true) : undefined}
          />
        )}
        <div class="oauth-corpo">{d?.conectada ? def.painel(d) : t('comum.carregando')}</div>
        <AjudaConta id={id} nome={servico} />
        <button
          type="button"
          class="painel-botao painel-botao-primario oauth-acao"
          onClick={() => void abrirPaginaEFechar(def.pagina)}
        >
          {t('oauth.abrir', { servico })}
        </button>
        <RodapeConectado ocupado={c.esperando} desconectar={() => void c.desconectar()} />
        {c.erro && !leitura.erro && (
          <p class="conexao-erro" role="alert">
            {c.erro}
          </p>
        )}
      </div>
    );
  };
}

export function widgetOauth<D>(def: DefinicaoOauth<D>): VisoesWidget {
  const { id, servico } = def;
  const opcoes = { cadastroProprio: def.cadastroProprio === true };

  function useAcoesMenu(config: Configuracao, w: DefinicaoWidget): ItemMenu[] {
    const c = useContaOauth(id, servico, opcoes);
    const conectado = c.conectada === null ? null : c.conectada && (!def.campoSite || c.o.site !== '');
    return acoesDeConta(conectado, id, w, config, def.pagina);
  }

  return {
    id,
    opcoesPadrao: { versao: 0, site: '' },
    marcaMenu: id,
    buscar: lerSeConectada(id, def.ler),
    intervaloSeg: def.intervaloSeg,
    Compacto: compactoOauth(def),
    Painel: painelOauth(def, opcoes),
    useAcoesMenu,
    semCabecalho: true,
    tamanhoPainel: { largura: 460, altura: def.altura ?? 260 },
  };
}
