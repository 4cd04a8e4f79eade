// The pieces every connected widget shows: the warning tile, the failure block with its action,
// the help box, the numbered steps, the connect form and the connected footer.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { Icone, type NomeIcone } from '../icones/Icone';
import { traduzir, traduzirComPadrao } from '../idioma';
import { Ladrilho } from '../ladrilho/primitivas';
import { apresentarErro } from '../leitura/erros';
import { registrarFalha } from '../log';
import { CabecalhoPainel, MarcaServico, PreviaConta } from '../painel';
import { invoke } from '../ponte';
import { ajudaDaConta } from '../leitura/ajuda-contas';
import { t } from './textos';

export { LadrilhoConectar } from '../painel';

/** A panel button that can be disabled while work runs. */
function Botao({
  tipo = 'secundario',
  className,
  type = 'button',
  disabled,
  onClick,
  children,
}: {
  tipo?: 'secundario' | 'primario' | 'sutil';
  className?: string;
  type?: 'button' | 'submit';
  disabled?: boolean;
  onClick?: () => void;
  children?: ComponentChildren;
}) {
  const classes = ['painel-botao', `painel-botao-${tipo}`, className].filter(Boolean).join(' ');
  return (
    <button type={type} class={classes} disabled={disabled} onClick={onClick}>
      {children}
    </button>
  );
}

/** Any text key: the help table names keys of every area. */
const texto = (chave: string) => traduzirComPadrao(chave, '');

export function LadrilhoContaEmAviso({
  id,
  nome,
  icone,
  erro,
}: {
  id: string;
  nome: string;
  icone: NomeIcone;
  erro: unknown;
}) {
  const a = apresentarErro(id, nome, erro);
  return (
    <Ladrilho
      className="conta-em-aviso"
      icone={<MarcaServico id={id} icone={icone} />}
      rotulo={nome}
      rotuloSoGrande
      title={a.texto}
      valor={<span class="conta-em-aviso-texto">{a.curto}</span>}
    />
  );
}

export interface PropsFalhaConexao {
  id: string;
  nome: string;
  erro: unknown;
  ocupado?: boolean;
  tentar?: () => void;
  corrigir: () => void;
}

export function FalhaConexao({ id, nome, erro, ocupado, tentar, corrigir }: PropsFalhaConexao) {
  const a = apresentarErro(id, nome, erro);
  const repetir = a.acao === 'tentar' && tentar !== undefined;
  const rotulo = repetir
    ? t('erroConta.tentar')
    : a.acao === 'login'
      ? t('erroConta.entrarDeNovo')
      : t('erroConta.corrigir');
  return (
    <div class="conexao-falha">
      <p class="conta-em-aviso" role="status">
        {a.texto}
      </p>
      <Botao tipo="primario" disabled={ocupado} onClick={repetir ? tentar : corrigir}>
        {rotulo}
      </Botao>
    </div>
  );
}

/** Opens a service page; a refused or failed opening is logged. */
export function abrirPagina(url: string): void {
  invoke('abrir_pagina', { url }).catch(registrarFalha('contas', 'abrir_pagina'));
}

export function AjudaConta({ id, nome, pagina }: { id: string; nome: string; pagina?: string }) {
  const linha = ajudaDaConta(id);
  if (!linha) return null;
  const destino = pagina ?? linha.pagina;
  return (
    <details class="conexao-cadastro conexao-ajuda">
      <summary>{t('ajudaConta.titulo')}</summary>
      <p>{texto(linha.passos)}</p>
      <p>{t('ajudaConta.permissao', { permissao: texto(linha.permissao) })}</p>
      <p>{t('ajudaConta.validade', { validade: texto(linha.validade) })}</p>
      {destino && (
        <Botao onClick={() => abrirPagina(destino)}>
          <Icone nome="linkExterno" tamanho={14} />
          {t('contas.abrirPagina')}
        </Botao>
      )}
      <small>{t('ajudaConta.paginaMudou', { nome })}</small>
    </details>
  );
}

export function RodapeConectado({ desconectar, ocupado }: { desconectar: () => void; ocupado?: boolean }) {
  return (
    <footer class="oauth-rodape">
      <span>{t('oauth.conectadoRodape')}</span>
      <Botao tipo="sutil" className="oauth-desconectar" disabled={ocupado} onClick={desconectar}>
        {t('contas.desconectar')}
      </Botao>
    </footer>
  );
}

/** An error of the form; `campo` names the field it belongs under, the empty text none. */
export interface ErroDoFormulario {
  campo: string;
  texto: string;
}

export interface CampoDoPasso {
  nome: string;
  valor: string;
  mudar: (v: string) => void;
  dica?: string;
  classe?: string;
  secreto?: boolean;
}

export interface Passo {
  titulo: string;
  detalhe?: ComponentChildren;
  pagina?: string;
  campo?: CampoDoPasso;
}

function CampoSecreto({
  c,
  ocupado,
  rotulo,
  oculto,
}: {
  c: CampoDoPasso;
  ocupado: boolean;
  rotulo: string;
  oculto: number;
}) {
  const [visivel, setVisivel] = useState(false);
  // A submission hides what was shown.
  useEffect(() => setVisivel(false), [oculto]);
  return (
    <span class="conexao-secreto">
      <input
        id={`campo-${c.nome}`}
        name={c.nome}
        class={c.classe}
        type={visivel ? 'text' : 'password'}
        value={c.valor}
        placeholder={c.dica}
        aria-label={rotulo}
        autocomplete="off"
        spellcheck={false}
        disabled={ocupado}
        onInput={(e) => c.mudar(e.currentTarget.value)}
      />
      <button
        type="button"
        class="conexao-olho"
        aria-label={visivel ? t('contas.ocultarChave') : t('contas.mostrarChave')}
        onClick={() => setVisivel((v) => !v)}
      >
        <Icone nome={visivel ? 'olhoFechado' : 'olho'} tamanho={16} />
      </button>
    </span>
  );
}

export function PassosConexao({
  passos,
  erro,
  ocupado,
  oculto = 0,
}: {
  passos: Passo[];
  erro: ErroDoFormulario | null;
  ocupado: boolean;
  oculto?: number;
}) {
  const lista = useRef<HTMLOListElement>(null);
  useEffect(() => {
    if (!erro || !erro.campo || ocupado) return;
    lista.current?.querySelector<HTMLInputElement>(`[name="${CSS.escape(erro.campo)}"]`)?.focus();
  }, [erro, ocupado]);
  return (
    <ol class="conexao-passos" ref={lista}>
      {passos.map((p, i) => (
        <li class="painel-linha conexao-passo" key={i}>
          <span class="conexao-numero">{i + 1}</span>
          <div class="conexao-passo-corpo">
            <strong>{p.titulo}</strong>
            {p.detalhe && <div class="conexao-detalhe">{p.detalhe}</div>}
            {p.pagina && (
              <Botao onClick={() => abrirPagina(p.pagina!)}>
                <Icone nome="linkExterno" tamanho={14} />
                {t('contas.abrirPagina')}
              </Botao>
            )}
            {p.campo &&
              (p.campo.secreto ? (
                <CampoSecreto c={p.campo} ocupado={ocupado} rotulo={p.titulo} oculto={oculto} />
              ) : (
                <input
                  id={`campo-${p.campo.nome}`}
                  name={p.campo.nome}
                  class={p.campo.classe}
                  value={p.campo.valor}
                  placeholder={p.campo.dica}
                  aria-label={p.titulo}
                  autocomplete="off"
                  spellcheck={false}
                  disabled={ocupado}
                  onInput={(e) => p.campo!.mudar(e.currentTarget.value)}
                />
              ))}
            {p.campo && erro && erro.campo === p.campo.nome && (
              <p class="conexao-erro" role="alert">
                {erro.texto}
              </p>
            )}
          </div>
        </li>
      ))}
    </ol>
  );
}

export interface Identidade {
  id: string;
  nome: string;
  detalhe: string;
  icone: NomeIcone;
  descricao?: ComponentChildren;
}

export interface PropsFormularioConexao {
  identidade: Identidade;
  /** The widget whose example figures head the form. */
  exemplo?: string;
  passos: Passo[];
  erro: ErroDoFormulario | null;
  ocupado: boolean;
  podeEnviar: boolean;
  enviar: () => void;
  acao?: string;
  extra?: ComponentChildren;
  rodape?: ComponentChildren;
  alternativo?: ComponentChildren;
  classe?: string;
  paginaAjuda?: string;
  rolagem?: boolean;
}

export function FormularioConexao(p: PropsFormularioConexao) {
  const { identidade: id } = p;
  const [oculto, setOculto] = useState(0);
  const classes = ['conectar', p.classe, p.rolagem && 'conectar-com-rolagem'].filter(Boolean).join(' ');
  const corpo = (
    <>
      {id.descricao && <p class="conectar-descricao">{id.descricao}</p>}
      <PassosConexao passos={p.passos} erro={p.erro} ocupado={p.ocupado} oculto={oculto} />
      {p.extra}
      {p.erro && p.erro.campo === '' && (
        <p class="conexao-erro" role="alert">
          {p.erro.texto}
        </p>
      )}
      <AjudaConta id={id.id} nome={id.nome} pagina={p.paginaAjuda} />
      {p.rodape && (
        <p class="conectar-rodape">
          <Icone nome="cadeado" tamanho={12} />
          {p.rodape}
        </p>
      )}
    </>
  );
  return (
    <>
      <CabecalhoPainel
        titulo={t('contas.titulo', { nome: id.nome, detalhe: id.detalhe })}
        icone={<MarcaServico id={id.id} icone={id.icone} />}
      />
      {p.exemplo && <PreviaConta widget={p.exemplo} />}
      <form
        class={classes}
        onSubmit={(e) => {
          e.preventDefault();
          if (!p.podeEnviar || p.ocupado) return;
          setOculto((n) => n + 1);
          p.enviar();
        }}
      >
        {p.rolagem ? <div class="conectar-rolagem">{corpo}</div> : corpo}
        <div class="conectar-acoes">
          {p.alternativo}
          <Botao
            tipo="primario"
            type="submit"
            className={p.classe ? 'oauth-acao' : undefined}
            disabled={!p.podeEnviar || p.ocupado}
          >
            {p.ocupado ? t('contas.conectando') : (p.acao ?? traduzir('contas.conectar'))}
          </Botao>
        </div>
      </form>
    </>
  );
}
