// The sign-in form, the sign-in failure block, the account section of an options panel and the
// public-profile connector.
import type { ComponentChildren } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { useSalvarOpcoes } from '../config/useConfig';
import { nomeProduto, traduzir, traduzirComPadrao } from '../idioma';
import { textoDoErro, textoDoErroDeLogin, apresentarErro } from '../leitura/erros';
import { registrarFalha, registrarLog } from '../log';
import { CabecalhoPainel, LinhaPainel, MarcaServico, SecaoPainel } from '../painel';
import { invoke } from '../ponte';
import { asciiVisivel, siteValido } from './logica';
import { desconectarOauth, contaOauthConectada, type ContaOauth } from './oauth';
import { t } from './textos';
import {
  AjudaConta,
  FalhaConexao,
  FormularioConexao,
  RodapeConectado,
  type ErroDoFormulario,
  type Identidade,
  type Passo,
} from './vistas';

/** Opens a page (a refusal is only logged), then closes the panel. */
export async function abrirPaginaEFechar(url: string): Promise<void> {
  await invoke('abrir_pagina', { url }).catch(registrarFalha('contas', 'abrir_pagina'));
  await invoke('fechar_painel').catch(registrarFalha('painel', 'fechar_painel'));
}

export interface PropsFormularioOauth {
  identidade: Identidade;
  campoSite?: boolean;
  cadastroProprio?: boolean;
  falhaSite?: unknown;
  c: ContaOauth;
  concluir: () => void;
  /** The widget whose example figures show while nothing is connected. */
  exemplo?: string;
}

/** The field a sign-in can't start with: a site of the wrong form, or an own client id with other than visible ASCII. */
export function campoRecusado(pedeSite: boolean, site: string, cliente: string | null): ErroDoFormulario | null {
  if (pedeSite && !siteValido(site)) return { campo: 'site', texto: t('oauth.formatoSite') };
  if (cliente !== null && !asciiVisivel(cliente)) return { campo: 'cliente', texto: t('oauth.formatoCliente') };
  return null;
}

/** The form's failure: a field's own, then the sign-in's, then the site's last read. */
function erroDoOauth(
  erroCampo: ErroDoFormulario | null,
  c: ContaOauth,
  o: { convite: boolean; campo: string; falhaSite: unknown; identidade: Identidade },
): ErroDoFormulario | null {
  if (erroCampo) return erroCampo;
  if (c.erro) return { campo: o.campo, texto: o.convite ? `${c.erro} ${t('oauth.clienteConvite')}` : c.erro };
  if (o.falhaSite)
    return { campo: 'site', texto: apresentarErro(o.identidade.id, o.identidade.nome, o.falhaSite).texto };
  return null;
}

/** The user's own app registration: what it needs, the steps, and its client id. */
function CadastroProprio(p: {
  widget: string;
  aberto: boolean;
  setAberto: (aberto: boolean) => void;
  cliente: string;
  setCliente: (cliente: string) => void;
  c: ContaOauth;
  erro: string | null;
}) {
  const req = (k: string) => traduzirComPadrao(`oauth.${p.widget}.${k}`, '');
  return (
    <details
      class="conexao-cadastro conexao-cadastro-proprio"
      open={p.aberto}
      onToggle={(e) => p.setAberto(e.currentTarget.open)}
    >
      <summary>{t('oauth.cadastroProprio')}</summary>
      <p>{req('resumoRequisitos')}</p>
      <details>
        <summary>{t('oauth.verRequisitos')}</summary>
        <p>{req('requisitos')}</p>
      </details>
      <ol class="conexao-passos">
        <li>
          <strong>{t('oauth.criarCadastro')}</strong> {req('passo1')}
        </li>
        <li>
          <strong>{t('oauth.definirRetorno')}</strong> {req('passo2')}
        </li>
        <li>
          <strong>{t('oauth.clientId')}</strong> {req('passo3')}
          <input
            name="cliente"
            class="oauth-cliente"
            type="password"
            autocomplete="off"
            spellcheck={false}
            value={p.cliente}
            placeholder={p.c.clienteGravado ? t('contas.chaveGuardada') : t('oauth.clientId')}
            disabled={p.c.esperando}
            onInput={(e) => p.setCliente(e.currentTarget.value)}
          />
          {p.erro !== null && (
            <p class="conexao-erro" role="alert">
              {p.erro}
            </p>
          )}
        </li>
      </ol>
      <small>{t('oauth.clienteExplica')}</small>
    </details>
  );
}

export function FormularioOauth({
  identidade,
  campoSite,
  cadastroProprio,
  falhaSite,
  c,
  concluir,
  exemplo,
}: PropsFormularioOauth) {
  const [site, setSite] = useState<string | null>(null);
  const [cliente, setCliente] = useState('');
  const [aberto, setAberto] = useState(false);
  const [erroCampo, setErroCampo] = useState<ErroDoFormulario | null>(null);
  const siteAtual = site ?? c.o.site;
  const widget = identidade.id;
  const usarProprio = cadastroProprio === true && aberto && cliente.trim() !== '';

  const enviar = async () => {
    const s = siteAtual.trim();
    const id = usarProprio ? cliente.trim() : null;
    const recusa = campoRecusado(campoSite === true, s, id);
    setErroCampo(recusa);
    if (recusa === null && (await c.conectar(s, id, () => setCliente(''), false))) concluir();
  };

  const erro = erroDoOauth(erroCampo, c, {
    convite: cadastroProprio === true && cliente.trim() === '' && !c.clienteGravado,
    campo: usarProprio ? 'cliente' : campoSite ? 'site' : '',
    falhaSite: campoSite && site === null ? falhaSite : undefined,
    identidade,
  });

  const passos: Passo[] = [];
  if (campoSite)
    passos.push({
      titulo: t('oauth.site'),
      campo: { nome: 'site', valor: siteAtual, dica: t('oauth.dicaSite'), mudar: setSite },
    });
  if (c.conectada === false)
    passos.push({ titulo: t('oauth.navegador'), detalhe: t('oauth.explica', { servico: identidade.nome }) });

  const proprio = cadastroProprio ? (
    <CadastroProprio
      widget={widget}
      aberto={aberto}
      setAberto={setAberto}
      cliente={cliente}
      setCliente={setCliente}
      c={c}
      erro={erro && erro.campo === 'cliente' ? erro.texto : null}
    />
  ) : null;

  return (
    <FormularioConexao
      identidade={identidade}
      exemplo={c.conectada ? undefined : exemplo}
      passos={passos}
      erro={erro && erro.campo !== 'cliente' ? erro : null}
      ocupado={c.esperando}
      podeEnviar={c.pronto && c.conectada !== null && (!campoSite || siteAtual.trim() !== '')}
      enviar={() => void enviar()}
      acao={c.conectada ? t('contas.salvar') : t('oauth.entrar', { servico: identidade.nome })}
      extra={proprio}
      classe="oauth"
      rolagem={cadastroProprio}
      rodape={t('oauth.tokenNestePc')}
      alternativo={
        c.clienteGravado || c.conectada ? (
          <button
            type="button"
            class="painel-botao painel-botao-secundario oauth-apagar-cliente"
            disabled={c.esperando}
            onClick={() => {
              setCliente('');
              void c.desconectar();
            }}
          >
            {t('contas.desconectar')}
          </button>
        ) : undefined
      }
    />
  );
}

export function FalhaOauth({
  id,
  nome,
  erro,
  c,
  carregando,
  tentar,
  corrigir,
}: {
  id: string;
  nome: string;
  erro: unknown;
  c: ContaOauth;
  carregando?: boolean;
  tentar?: () => void;
  corrigir?: () => void;
}) {
  const a = apresentarErro(id, nome, erro);
  const novoLogin = () => void c.conectar(c.o.site, null, undefined, true);
  return (
    <>
      <FalhaConexao
        id={id}
        nome={nome}
        erro={erro}
        ocupado={carregando || c.esperando}
        tentar={tentar}
        corrigir={a.acao === 'login' || !corrigir ? novoLogin : corrigir}
      />
      {c.erro && (
        <p class="conexao-erro" role="alert">
          {c.erro}
        </p>
      )}
    </>
  );
}

/** The account section of the options of a sign-in widget; the browser pages are in Portuguese. */
export function SecaoContaOauth({
  id,
  servico,
  opcoes,
}: {
  id: string;
  servico: string;
  opcoes: Record<string, unknown>;
}) {
  const { salvar } = useSalvarOpcoes(id);
  const versao = typeof opcoes.versao === 'number' ? opcoes.versao : 0;
  const [conectada, setConectada] = useState<boolean | null>(null);
  const [esperando, setEsperando] = useState(false);
  const [erro, setErro] = useState<string | null>(null);
  useEffect(() => {
    let vivo = true;
    contaOauthConectada(id).then(
      (v) => vivo && setConectada(v),
      (e: unknown) => {
        registrarLog(id, 'aviso', `segredo_existe falhou: ${textoDoErro(e)}`);
        if (vivo) setConectada(false);
      },
    );
    return () => {
      vivo = false;
    };
  }, [id, versao]);

  const agir = async () => {
    setErro(null);
    setEsperando(true);
    try {
      if (conectada) {
        try {
          await desconectarOauth(id);
        } catch {
          setErro(t('contas.falhaDesconectar'));
          return;
        }
        setConectada(false);
        await salvar({ versao: versao + 1, usuario: '' }, false);
      } else {
        try {
          const usuario = await invoke('oauth_conectar', { widget: id });
          setConectada(true);
          await salvar({ versao: versao + 1, usuario: usuario ?? '' }, false);
        } catch (e) {
          registrarLog(id, 'aviso', `login falhou: ${textoDoErro(e)}`);
          setErro(textoDoErroDeLogin(id, servico, e));
        }
      }
    } finally {
      setEsperando(false);
    }
  };

  const titulo =
    conectada === null ? traduzir('comum.carregando') : conectada ? t('conta.conectada') : t('conta.nenhuma');
  return (
    <SecaoPainel titulo={traduzir('menu.opcoes.conta')}>
      <LinhaPainel
        titulo={titulo}
        subtitulo={t('conta.login', { servico, produto: nomeProduto })}
        valor={
          <button
            type="button"
            class="painel-botao painel-botao-secundario"
            disabled={conectada === null || esperando}
            onClick={() => void agir()}
          >
            {conectada ? t('conta.desconectar') : esperando ? t('conta.aguardando') : t('conta.conectar')}
          </button>
        }
      />
      {erro && (
        <p class="conexao-erro" role="alert">
          {erro}
        </p>
      )}
    </SecaoPainel>
  );
}

export interface PropsConectorPerfil {
  identidade: Identidade;
  usuario: unknown;
  validar: (usuario: string) => boolean;
  rotulo: string;
  dica: string;
  falha?: unknown;
  tentar?: () => void;
  carregando?: boolean;
  /** The widget whose example figures show while nothing is connected. */
  exemplo?: string;
  children?: ComponentChildren;
}

/** The connected profile: the widget's own view or its failure, the help box and the disconnect row. */
function PerfilConectado({
  p,
  ocupado,
  corrigir,
  desconectar,
}: {
  p: PropsConectorPerfil;
  ocupado: boolean;
  corrigir: () => void;
  desconectar: () => void;
}) {
  const { identidade: id } = p;
  return (
    <>
      <CabecalhoPainel
        titulo={t('contas.titulo', { nome: id.nome, detalhe: id.detalhe })}
        icone={<MarcaServico id={id.id} icone={id.icone} />}
      />
      {p.falha ? (
        <FalhaConexao
          id={id.id}
          nome={id.nome}
          erro={p.falha}
          ocupado={p.carregando}
          tentar={p.tentar}
          corrigir={corrigir}
        />
      ) : (
        p.children
      )}
      <AjudaConta id={id.id} nome={id.nome} />
      <RodapeConectado ocupado={ocupado} desconectar={desconectar} />
    </>
  );
}

export function ConectorPerfil(p: PropsConectorPerfil) {
  const { identidade: id } = p;
  const { salvar } = useSalvarOpcoes(id.id);
  const atual = typeof p.usuario === 'string' ? p.usuario : '';
  const configurado = p.validar(atual);
  const [editando, setEditando] = useState(false);
  const [valor, setValor] = useState<string | null>(null);
  const [ocupado, setOcupado] = useState(false);
  const [erro, setErro] = useState<ErroDoFormulario | null>(null);

  const gravar = async (usuario: string, chaveFalha: 'contas.falhaGuardar' | 'contas.falhaDesconectar') => {
    setOcupado(true);
    try {
      await salvar({ usuario, atualizadoEm: Date.now() }, false);
      setEditando(false);
      setValor(null);
    } catch (e) {
      registrarLog(id.id, 'aviso', `guardar perfil falhou: ${textoDoErro(e)}`);
      setErro({ campo: 'usuario', texto: t(chaveFalha) });
    } finally {
      setOcupado(false);
    }
  };

  if (configurado && !editando) {
    return (
      <PerfilConectado
        p={p}
        ocupado={ocupado}
        corrigir={() => setEditando(true)}
        desconectar={() => void gravar('', 'contas.falhaDesconectar')}
      />
    );
  }
  const texto = valor ?? atual;
  const erroVisivel =
    erro ??
    (valor === null && p.falha ? { campo: 'usuario', texto: apresentarErro(id.id, id.nome, p.falha).texto } : null);
  return (
    <FormularioConexao
      identidade={id}
      exemplo={configurado ? undefined : p.exemplo}
      rolagem
      passos={[
        {
          titulo: p.rotulo,
          campo: { nome: 'usuario', valor: texto, dica: p.dica, mudar: (v) => (setErro(null), setValor(v)) },
        },
      ]}
      erro={erroVisivel}
      ocupado={ocupado}
      podeEnviar={texto.trim() !== ''}
      enviar={() => {
        const u = texto.trim();
        if (!p.validar(u)) {
          setErro({ campo: 'usuario', texto: traduzirComPadrao('contas.formatoPerfil', '') });
          return;
        }
        void gravar(u, 'contas.falhaGuardar');
      }}
      alternativo={
        configurado ? (
          <button
            type="button"
            class="painel-botao painel-botao-secundario"
            disabled={ocupado}
            onClick={() => void gravar('', 'contas.falhaDesconectar')}
          >
            {t('contas.desconectar')}
          </button>
        ) : undefined
      }
    />
  );
}
