// The sign-in connector: whether an account is connected, the browser sign-in through the back
// end, and disconnecting (tokens and the user's own client identifier together).
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { useConfig, useSalvarOpcoes } from '../config/useConfig';
import { idiomaAtual } from '../idioma';
import { textoDoErro, textoDoErroDeLogin } from '../leitura/erros';
import { registrarLog } from '../log';
import { invoke, listen } from '../ponte';
import { opcoesDoWidget } from '../registro/funcoes';
import { apiSegredos } from './segredos';
import { t } from './textos';

export const contaOauthConectada = (widget: string): Promise<boolean> => apiSegredos.existe(widget, 'oauth');

/** Deletes the tokens and the own client identifier; both are attempted, either failing fails. */
export async function desconectarOauth(widget: string): Promise<void> {
  const r = await Promise.allSettled([apiSegredos.apagar(widget, 'oauth'), apiSegredos.apagar(widget, 'cliente')]);
  const falha = r.find((x): x is PromiseRejectedResult => x.status === 'rejected');
  if (falha) {
    registrarLog(widget, 'aviso', `desconectar falhou: ${textoDoErro(falha.reason)}`);
    throw new Error(t('contas.falhaDesconectar'));
  }
}

export interface OpcoesConta {
  cadastroProprio?: boolean;
  contaConfigurada?: boolean;
  /** The account's user id answered by the sign-in is kept as the `usuario` option (the widget
   *  counts as connected only with it). */
  guardarUsuario?: boolean;
}

export interface ContaOauth {
  o: Record<string, unknown> & { versao: number; site: string };
  pronto: boolean;
  conectada: boolean | null;
  clienteGravado: boolean;
  esperando: boolean;
  erro: string | null;
  setErro: (e: string | null) => void;
  conectar: (site: string, cliente: string | null, limpar?: () => void, forcar?: boolean) => Promise<boolean>;
  desconectar: () => Promise<void>;
}

/**
 * Whether the account's tokens (and the user's own client identifier) are stored: asked again at each
 * new version of the options and on "conta-conectada" for this widget; any failure counts as none.
 */
function useSegredosDaConta(widget: string, versao: number, cadastroProprio: boolean) {
  const [existe, setExiste] = useState<boolean | null>(null);
  const [clienteGravado, setClienteGravado] = useState(false);
  const pergunta = useRef(0);

  useEffect(() => {
    let vivo = true;
    const perguntar = () => {
      const n = ++pergunta.current;
      const conta = contaOauthConectada(widget).catch((e: unknown) => {
        registrarLog(widget, 'aviso', `segredo_existe falhou: ${textoDoErro(e)}`);
        return false;
      });
      const cliente = cadastroProprio
        ? apiSegredos.existe(widget, 'cliente').catch((e: unknown) => {
            registrarLog(widget, 'aviso', `segredo_existe falhou: ${textoDoErro(e)}`);
            return false;
          })
        : Promise.resolve(false);
      void Promise.all([conta, cliente]).then(([c, k]) => {
        if (!vivo || n !== pergunta.current) return;
        setExiste(c);
        setClienteGravado(k);
      });
    };
    perguntar();
    const parar = listen('conta-conectada', (payload) => {
      if (payload === widget) perguntar();
    });
    return () => {
      vivo = false;
      parar();
    };
  }, [widget, versao, cadastroProprio]);
  return { existe, setExiste, clienteGravado, setClienteGravado };
}

export function useContaOauth(
  widget: string,
  servico: string,
  { cadastroProprio = false, contaConfigurada = true, guardarUsuario = false }: OpcoesConta = {},
): ContaOauth {
  const [config] = useConfig();
  const { salvar } = useSalvarOpcoes(widget);
  const bruto = opcoesDoWidget({ id: widget, opcoesPadrao: { versao: 0, site: '' } }, config);
  const o = {
    ...bruto,
    versao: typeof bruto.versao === 'number' ? bruto.versao : 0,
    site: typeof bruto.site === 'string' ? bruto.site : '',
  };
  const { existe, setExiste, clienteGravado, setClienteGravado } = useSegredosDaConta(
    widget,
    o.versao,
    cadastroProprio,
  );
  const [esperando, setEsperando] = useState(false);
  const [erro, setErro] = useState<string | null>(null);

  const conectada = existe === null ? null : existe && contaConfigurada;
  const pronto = config !== null;

  const conectar = useCallback(
    async (site: string, cliente: string | null, limpar?: () => void, forcar = false): Promise<boolean> => {
      if (!pronto || esperando) return false;
      setEsperando(true);
      setErro(null);
      try {
        if (site !== o.site || conectada) await salvar({ site, ...(conectada ? { versao: o.versao + 1 } : {}) }, false);
        if (cadastroProprio && cliente) {
          await apiSegredos.definir(widget, 'cliente', cliente);
          setClienteGravado(true);
          limpar?.();
        }
        if (!conectada || forcar) {
          const usuario = await invoke('oauth_conectar', { widget, idioma: idiomaAtual() });
          if (guardarUsuario) await salvar({ usuario: usuario ?? '' }, false);
        }
        setExiste(true);
        return true;
      } catch (e) {
        registrarLog(widget, 'aviso', `login falhou: ${textoDoErro(e)}`);
        setErro(textoDoErroDeLogin(widget, servico, e));
        return false;
      } finally {
        setEsperando(false);
      }
    },
    [
      pronto,
      esperando,
      o.site,
      o.versao,
      conectada,
      salvar,
      cadastroProprio,
      guardarUsuario,
      widget,
      servico,
      setExiste,
      setClienteGravado,
    ],
  );

  const desconectar = useCallback(async () => {
    if (esperando) return;
    try {
      await desconectarOauth(widget);
      setExiste(false);
      setClienteGravado(false);
      await salvar({ versao: o.versao + 1, ...(guardarUsuario ? { usuario: '' } : {}) }, false);
    } catch (e) {
      registrarLog(widget, 'aviso', `desconectar falhou: ${textoDoErro(e)}`);
      setErro(t('contas.falhaDesconectar'));
    }
  }, [esperando, widget, salvar, o.versao, guardarUsuario, setExiste, setClienteGravado]);

  return { o, pronto, conectada, clienteGravado, esperando, erro, setErro, conectar, desconectar };
}
