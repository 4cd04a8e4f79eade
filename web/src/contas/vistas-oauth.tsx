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
    setErroCampo(null);
    const s = siteAtual.trim();
    if (campoSite && !siteValido(s)) {
      setErroCampo({ campo: 'site', texto: t('oauth.formatoSite') });
      return;
    }
    const id = usarProprio ? cliente.trim() : null;
    if (id !== null && !asciiVisivel(id)) {
      setErroCampo({ campo: 'cliente', texto: t('oauth.formatoCliente') });
      return;
    }
    if (await c.conectar(s, id, () => setCliente(''), false)) concluir();
  };

  let erro = erroCampo;
  if (!erro && c.erro) {
    const convite = cadastroProprio && cliente.trim() === '' && !c.clienteGravado;
    const texto = convite ? `${c.erro} ${t('oauth.clienteConvite')}` : c.erro;
    erro = { campo: usarProprio ? 'cliente' : campoSite ? 'site' : '', texto };
  }
  if (!erro && campoSite && falhaSite && site === null)
    erro = { campo: 'site', texto: apresentarErro(widget, identidade.nome, falhaSite).texto };

  const passos: Passo[] = [];
  if (campoSite)
    passos.push({
      titulo: t('oauth.site'),
      campo: { nome: 'site', valor: siteAtual, dica: t('oauth.dicaSite'), mudar: (v) => setSite(v) },
    });
  if (c.conectada === false)
    passos.push({ titulo: t('oauth.navegador'), detalhe: t('oauth.explica', { servico: identidade.nome }) });

  const req = (k: string) => traduzirComPadrao(`oauth.${widget}.${k}`, '');
  const proprio = cadastroProprio ? (
    <details
      class="conexao-cadastro conexao-cadastro-proprio"
      open={aberto}
      onToggle={(e) => setAberto(e.currentTarget.open)}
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
            value={cliente}
            placeholder={c.clienteGravado ? t('contas.chaveGuardada') : t('oauth.clientId')}
            disabled={c.esperando}
            onInput={(e) => setCliente(e.currentTarget.value)}
          />
          {erro && erro.campo === 'cliente' && (
            <p class="conexao-erro" role="alert">
              {erro.texto}
            </p>
          )}
        </li>
      </ol>
      <small>{t('oauth.clienteExplica')}</small>
    </details>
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
            corrigir={() => setEditando(true)}
          />
        ) : (
          p.children
        )}
        <AjudaConta id={id.id} nome={id.nome} />
        <RodapeConectado ocupado={ocupado} desconectar={() => void gravar('', 'contas.falhaDesconectar')} />
      </>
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
