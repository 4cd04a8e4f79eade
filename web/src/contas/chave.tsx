// The key connector: whether a service's key is stored, the key form with its validation, and
// the reading definition that refuses to read without a key.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { Configuracao } from '../config/tipos';
import { useConfig, useSalvarOpcoes } from '../config/useConfig';
import { apresentarErro, textoDoChaveiro, textoDoErro } from '../leitura/erros';
import { coletorIdentidade, criarContextoBusca } from '../leitura/http';
import { registrarFalha, registrarLog } from '../log';
import { ErroDoComando, emit, listen } from '../ponte';
import { opcoesDoWidget } from '../registro/funcoes';
import type { ContextoBusca } from '../registro/tipos';
import { chaveColada, lojaValida } from './logica';
import { apiSegredos } from './segredos';
import { t } from './textos';
import { FormularioConexao, type ErroDoFormulario, type Identidade, type Passo } from './vistas';
import type { ComponentChildren } from 'preact';
import { traduzirComPadrao } from '../idioma';

export interface CampoExtra {
  chave: string;
  rotulo: string;
  dica?: string;
  opcional?: boolean;
}

export interface ServicoComChave<D = unknown> {
  id: string;
  nome: string;
  icone: Identidade['icone'];
  ajuda: string;
  pagina: string;
  paginaMenu?: string;
  formatoChave?: string;
  campos?: CampoExtra[];
  opcoesPadrao: Record<string, unknown>;
  chaveOpcional?: boolean;
  intervaloSeg: number;
  aviso?: ComponentChildren;
  buscar: (ctx: ContextoBusca, temChave: boolean) => Promise<D>;
}

const semChave = 'conta não conectada';

/** Whether the service's key is stored; any failure counts as no key. */
export async function chaveGuardada(id: string): Promise<boolean> {
  try {
    return await apiSegredos.existe(id, 'chave');
  } catch (e) {
    registrarLog(id, 'aviso', `segredo_existe falhou: ${textoDoErro(e)}`);
    return false;
  }
}

/** null while asking, then whether the key is stored; asked again on "chave-do-servico" for this id. */
export function useChaveDoServico(id: string): boolean | null {
  const [estado, setEstado] = useState<boolean | null>(null);
  const pergunta = useRef(0);
  useEffect(() => {
    let vivo = true;
    const perguntar = () => {
      const n = ++pergunta.current;
      void chaveGuardada(id).then((v) => {
        // An answer older than the latest question is dropped.
        if (vivo && n === pergunta.current) setEstado(v);
      });
    };
    perguntar();
    const parar = listen('chave-do-servico', (payload) => {
      if (payload === id) perguntar();
    });
    return () => {
      vivo = false;
      parar();
    };
  }, [id]);
  return estado;
}

/** The reading definition: no key (and the key not optional) fails as a credential error. */
export function baseServicoComChave<D>(servico: ServicoComChave<D>) {
  return {
    id: servico.id,
    opcoesPadrao: servico.opcoesPadrao,
    intervaloSeg: servico.intervaloSeg,
    buscar: async (ctx: ContextoBusca): Promise<D> => {
      const tem = await chaveGuardada(servico.id);
      // The failure the back end gives a read without its key: a credential error.
      if (!tem && !servico.chaveOpcional) throw new ErroDoComando(semChave, 'credencial');
      return servico.buscar(ctx, tem);
    },
  };
}

/** Tells every window that the service's key or data changed. */
export async function avisarChaveMudou(id: string): Promise<void> {
  await emit('chave-do-servico', id).catch(registrarFalha(id, 'avisar chave-do-servico'));
  await emit('conta-conectada', id).catch(registrarFalha(id, 'avisar conta-conectada'));
}

export interface PropsFormularioChave {
  servico: ServicoComChave;
  identidade: Identidade;
  /** The widget whose example figures show while nothing is connected. */
  exemplo?: string;
  /** Whether a key is stored (null: not known yet). */
  ligado: boolean | null;
  /** The current read failure of the widget. */
  falha?: unknown;
  /** Opened as the settings of a connected widget. */
  ajustes?: boolean;
  desligar: () => Promise<void>;
  concluir: () => void;
  avisarFalha?: () => void;
}

/** What a send stores (the pasted key, if any, and the widget's options), or the field to fix first. */
export function prepararEnvio(
  servico: Pick<ServicoComChave, 'id' | 'campos'>,
  opcoes: Record<string, unknown>,
  valorCampo: (c: CampoExtra) => string,
  digitada: string,
  agora: number,
): { erro: ErroDoFormulario } | { chave: string | null; novas: Record<string, unknown> } {
  let chave: string | null = null;
  if (digitada.trim() !== '') {
    chave = chaveColada(digitada);
    if (chave === null) return { erro: { campo: 'chave', texto: traduzirComPadrao('contas.formatoChave', '') } };
  }
  const novas: Record<string, unknown> = { ...opcoes };
  for (const c of servico.campos ?? []) novas[c.chave] = valorCampo(c).trim();
  novas.conectadoEm = String(agora);
  if (servico.id === 'shopify') {
    const loja = lojaValida(typeof novas.loja === 'string' ? novas.loja : '');
    if (loja === null) return { erro: { campo: 'loja', texto: t('contas.formatoLoja') } };
    novas.loja = loja;
  }
  return { chave, novas };
}

/** The options whose value differs from the stored ones. */
export function mudancasDe(novas: Record<string, unknown>, opcoes: Record<string, unknown>): Record<string, unknown> {
  const mudancas: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(novas)) if (JSON.stringify(v) !== JSON.stringify(opcoes[k])) mudancas[k] = v;
  return mudancas;
}

/**
 * Stores a pasted key, then reads the service as the widget would; what the service refused, or null.
 * A failure to store the key rejects.
 */
async function validarChave(
  servico: ServicoComChave,
  config: Configuracao,
  { chave, novas }: { chave: string | null; novas: Record<string, unknown> },
  guardada: boolean,
  aoGuardar: () => void,
): Promise<{ erro: ErroDoFormulario; pedeChave: boolean } | null> {
  if (chave !== null) {
    await apiSegredos.definir(servico.id, 'chave', chave);
    aoGuardar();
  }
  try {
    const ctx = criarContextoBusca(servico.id, config, novas, coletorIdentidade, { validar: true });
    // With an optional key and none stored, the read runs as the widget would: without one.
    await servico.buscar(ctx, chave !== null || guardada);
    return null;
  } catch (e) {
    const a = apresentarErro(servico.id, servico.nome, e);
    registrarLog(servico.id, 'aviso', `validação falhou: ${textoDoErro(e)}`);
    return { erro: { campo: a.acao === 'tentar' ? '' : 'chave', texto: a.texto }, pedeChave: a.acao === 'chave' };
  }
}

/** The form's steps: where to create the key, the key, then the service's own fields. */
function passosDaChave(
  servico: ServicoComChave,
  digitada: string,
  guardada: boolean | null,
  valorCampo: (c: CampoExtra) => string,
  mudar: (campo: string | null, v: string) => void,
): Passo[] {
  return [
    { titulo: t('contas.criarChave'), detalhe: servico.ajuda, pagina: servico.pagina },
    {
      titulo: servico.chaveOpcional ? t('contas.chaveOpcional') : t('contas.colarChave'),
      campo: {
        nome: 'chave',
        valor: digitada,
        secreto: true,
        dica: guardada ? t('contas.chaveGuardada') : servico.formatoChave,
        mudar: (v) => mudar(null, v),
      },
    },
    ...(servico.campos ?? []).map((c): Passo => ({
      titulo: c.rotulo,
      campo: { nome: c.chave, valor: valorCampo(c), dica: c.dica, mudar: (v) => mudar(c.chave, v) },
    })),
  ];
}

/** Sending and disconnecting, with the form's failure and whether it waits on one of them. */
function useEnvioDaChave(p: PropsFormularioChave, aoGuardarChave: () => void, aoDesligar: () => void) {
  const { servico } = p;
  const { salvar } = useSalvarOpcoes(servico.id);
  const [erro, setErro] = useState<ErroDoFormulario | null>(null);
  const [ocupado, setOcupado] = useState(false);
  const [pedeChave, setPedeChave] = useState(false);

  const enviar = async (
    config: Configuracao,
    envio: ReturnType<typeof prepararEnvio>,
    opcoes: Record<string, unknown>,
    guardada: boolean,
  ) => {
    setErro(null);
    if ('erro' in envio) {
      setErro(envio.erro);
      return;
    }
    setOcupado(true);
    try {
      const recusa = await validarChave(servico, config, envio, guardada, aoGuardarChave);
      if (recusa !== null) {
        setErro(recusa.erro);
        if (recusa.pedeChave) setPedeChave(true);
        if (envio.chave !== null) p.avisarFalha?.();
        return;
      }
      await salvar(mudancasDe(envio.novas, opcoes));
      setPedeChave(false);
      p.concluir();
    } catch (e) {
      const motivo = textoDoErro(e);
      registrarLog(servico.id, 'aviso', `guardar falhou: ${motivo}`);
      // A keyring that is locked or missing is said in the page's words; its own text went to the log.
      setErro({
        campo: 'chave',
        texto: textoDoChaveiro(e) ?? (motivo ? t('contas.falhaGuardarMotivo', { motivo }) : t('contas.falhaGuardar')),
      });
    } finally {
      setOcupado(false);
    }
  };

  const desconectar = async () => {
    setOcupado(true);
    try {
      await p.desligar();
      aoDesligar();
    } catch (e) {
      registrarLog(servico.id, 'aviso', `desconectar falhou: ${textoDoErro(e)}`);
      setErro({ campo: 'chave', texto: t('contas.falhaDesconectar') });
    } finally {
      setOcupado(false);
    }
  };

  return { erro, setErro, ocupado, pedeChave, enviar, desconectar };
}

export function FormularioChave(p: PropsFormularioChave) {
  const { servico } = p;
  const [config] = useConfig();
  const [digitada, setDigitada] = useState('');
  const [campos, setCampos] = useState<Record<string, string>>({});
  const [digitou, setDigitou] = useState(false);
  const [guardada, setGuardada] = useState<boolean | null>(p.ligado);
  useEffect(() => setGuardada(p.ligado), [p.ligado]);
  const { erro, setErro, ocupado, pedeChave, enviar, desconectar } = useEnvioDaChave(
    p,
    () => {
      setGuardada(true);
      setDigitada('');
    },
    () => {
      setGuardada(false);
      setDigitada('');
    },
  );

  const opcoes = opcoesDoWidget(servico, config);
  const valorCampo = (c: CampoExtra) =>
    campos[c.chave] ?? (typeof opcoes[c.chave] === 'string' ? (opcoes[c.chave] as string) : '');
  const falha = p.falha !== undefined && p.falha !== null ? apresentarErro(servico.id, servico.nome, p.falha) : null;
  const exigeChave = pedeChave || falha?.acao === 'chave';
  const temChave = digitada.trim() !== '' || (!exigeChave && (guardada === true || servico.chaveOpcional === true));
  const completo = temChave && (servico.campos ?? []).every((c) => c.opcional || valorCampo(c).trim() !== '');
  const podeEnviar = config !== null && completo;

  const erroVisivel =
    erro ?? (!digitou && falha ? { campo: falha.acao === 'tentar' ? '' : 'chave', texto: falha.texto } : null);
  const passos = passosDaChave(servico, digitada, guardada, valorCampo, (campo, v) => {
    setDigitou(true);
    setErro(null);
    if (campo === null) setDigitada(v);
    else setCampos((x) => ({ ...x, [campo]: v }));
  });
  const acao = erro?.campo === '' ? t('erroConta.tentar') : p.ajustes && guardada ? t('contas.salvar') : undefined;
  return (
    <FormularioConexao
      identidade={p.identidade}
      exemplo={guardada ? undefined : p.exemplo}
      passos={passos}
      erro={erroVisivel}
      ocupado={ocupado}
      podeEnviar={podeEnviar}
      enviar={() => {
        if (!podeEnviar || ocupado) return;
        void enviar(
          config,
          prepararEnvio(servico, opcoes, valorCampo, digitada, Date.now()),
          opcoes,
          guardada === true,
        );
      }}
      acao={acao}
      extra={servico.aviso}
      rodape={t('contas.soNestePc', { nome: servico.nome })}
      alternativo={
        guardada ? (
          <button
            type="button"
            class="painel-botao painel-botao-secundario perigo"
            disabled={ocupado}
            onClick={() => void desconectar()}
          >
            {t('contas.desconectar')}
          </button>
        ) : undefined
      }
    />
  );
}
