// The key connector: whether a service's key is stored, the key form with its validation, and
// the reading definition that refuses to read without a key.
import { useEffect, useRef, useState } from 'preact/hooks';
import { useConfig, useSalvarOpcoes } from '../config/useConfig';
import { apresentarErro, textoDoErro } from '../leitura/erros';
import { coletorIdentidade, criarContextoBusca } from '../leitura/http';
import { registrarFalha, registrarLog } from '../log';
import { emit, listen } from '../ponte';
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

/** The reading definition: no key (and the key not optional) reads as "conta não conectada". */
export function baseServicoComChave<D>(servico: ServicoComChave<D>) {
  return {
    id: servico.id,
    opcoesPadrao: servico.opcoesPadrao,
    intervaloSeg: servico.intervaloSeg,
    buscar: async (ctx: ContextoBusca): Promise<D> => {
      const tem = await chaveGuardada(servico.id);
      // The back end's own wording, in every language: the page files it as a credential error.
      if (!tem && !servico.chaveOpcional) throw new Error(semChave);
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

export function FormularioChave(p: PropsFormularioChave) {
  const { servico } = p;
  const [config] = useConfig();
  const { salvar } = useSalvarOpcoes(servico.id);
  const [digitada, setDigitada] = useState('');
  const [campos, setCampos] = useState<Record<string, string>>({});
  const [erro, setErro] = useState<ErroDoFormulario | null>(null);
  const [ocupado, setOcupado] = useState(false);
  const [pedeChave, setPedeChave] = useState(false);
  const [digitou, setDigitou] = useState(false);
  const [guardada, setGuardada] = useState<boolean | null>(p.ligado);
  useEffect(() => setGuardada(p.ligado), [p.ligado]);

  const opcoes = opcoesDoWidget(servico, config);
  const valorCampo = (c: CampoExtra) =>
    campos[c.chave] ?? (typeof opcoes[c.chave] === 'string' ? (opcoes[c.chave] as string) : '');
  const falha = p.falha !== undefined && p.falha !== null ? apresentarErro(servico.id, servico.nome, p.falha) : null;
  const exigeChave = pedeChave || falha?.acao === 'chave';
  const temChave = digitada.trim() !== '' || (!exigeChave && (guardada === true || servico.chaveOpcional === true));
  const completo = temChave && (servico.campos ?? []).every((c) => c.opcional || valorCampo(c).trim() !== '');

  const enviar = async () => {
    if (!config || !completo || ocupado) return;
    setErro(null);
    let chave: string | null = null;
    if (digitada.trim() !== '') {
      chave = chaveColada(digitada);
      if (chave === null) {
        setErro({ campo: 'chave', texto: traduzirComPadrao('contas.formatoChave', '') });
        return;
      }
    }
    const novas: Record<string, unknown> = { ...opcoes };
    for (const c of servico.campos ?? []) novas[c.chave] = valorCampo(c).trim();
    novas.conectadoEm = String(Date.now());
    if (servico.id === 'shopify') {
      const loja = lojaValida(typeof novas.loja === 'string' ? novas.loja : '');
      if (loja === null) {
        setErro({ campo: 'loja', texto: t('contas.formatoLoja') });
        return;
      }
      novas.loja = loja;
    }
    setOcupado(true);
    try {
      if (chave !== null) {
        await apiSegredos.definir(servico.id, 'chave', chave);
        setGuardada(true);
        setDigitada('');
      }
      try {
        const ctx = criarContextoBusca(servico.id, config, novas, coletorIdentidade, { validar: true });
        // With an optional key and none stored, the read runs as the widget would: without one.
        await servico.buscar(ctx, chave !== null || guardada === true);
      } catch (e) {
        const a = apresentarErro(servico.id, servico.nome, e);
        registrarLog(servico.id, 'aviso', `validação falhou: ${textoDoErro(e)}`);
        setErro({ campo: a.acao === 'tentar' ? '' : 'chave', texto: a.texto });
        if (a.acao === 'chave') setPedeChave(true);
        if (chave !== null) p.avisarFalha?.();
        return;
      }
      const mudancas: Record<string, unknown> = {};
      for (const [k, v] of Object.entries(novas)) if (JSON.stringify(v) !== JSON.stringify(opcoes[k])) mudancas[k] = v;
      await salvar(mudancas);
      setPedeChave(false);
      p.concluir();
    } catch (e) {
      const motivo = textoDoErro(e);
      registrarLog(servico.id, 'aviso', `guardar falhou: ${motivo}`);
      setErro({
        campo: 'chave',
        texto: motivo ? t('contas.falhaGuardarMotivo', { motivo }) : t('contas.falhaGuardar'),
      });
    } finally {
      setOcupado(false);
    }
  };

  const desconectar = async () => {
    setOcupado(true);
    try {
      await p.desligar();
      setGuardada(false);
      setDigitada('');
    } catch (e) {
      registrarLog(servico.id, 'aviso', `desconectar falhou: ${textoDoErro(e)}`);
      setErro({ campo: 'chave', texto: t('contas.falhaDesconectar') });
    } finally {
      setOcupado(false);
    }
  };

  const erroVisivel =
    erro ?? (!digitou && falha ? { campo: falha.acao === 'tentar' ? '' : 'chave', texto: falha.texto } : null);
  const passos: Passo[] = [
    { titulo: t('contas.criarChave'), detalhe: servico.ajuda, pagina: servico.pagina },
    {
      titulo: servico.chaveOpcional ? t('contas.chaveOpcional') : t('contas.colarChave'),
      campo: {
        nome: 'chave',
        valor: digitada,
        secreto: true,
        dica: guardada ? t('contas.chaveGuardada') : servico.formatoChave,
        mudar: (v) => {
          setDigitou(true);
          setErro(null);
          setDigitada(v);
        },
      },
    },
    ...(servico.campos ?? []).map((c): Passo => ({
      titulo: c.rotulo,
      campo: {
        nome: c.chave,
        valor: valorCampo(c),
        dica: c.dica,
        mudar: (v) => {
          setDigitou(true);
          setErro(null);
          setCampos((x) => ({ ...x, [c.chave]: v }));
        },
      },
    })),
  ];
  const acao = erro?.campo === '' ? t('erroConta.tentar') : p.ajustes && guardada ? t('contas.salvar') : undefined;
  return (
    <FormularioConexao
      identidade={p.identidade}
      exemplo={guardada ? undefined : p.exemplo}
      passos={passos}
      erro={erroVisivel}
      ocupado={ocupado}
      podeEnviar={config !== null && completo}
      enviar={() => void enviar()}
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
