// Periodic reading of a widget's data, with back-off after stale or failed reads.
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import type { Configuracao } from '../config/tipos';
import { emit, listen, type ErroDoComando } from '../ponte';
import { opcoesDoWidget } from '../registro/funcoes';
import type { DefinicaoWidget } from '../registro/tipos';
import { erroParaLog } from './erros';
import { contasComAjuda, criarContextoBusca, type Coletor } from './http';
import { mensagemDe, registrarFalha, registrarLog } from '../log';
import type { Leitura } from './tipos';

export type { Leitura, ContextoBusca } from './tipos';

type Registro = Pick<DefinicaoWidget, 'id' | 'opcoesPadrao' | 'buscar' | 'intervaloSeg' | 'dependeDe'>;

const nada = () => {};
export const leituraInicial: Leitura = Object.freeze({
  dados: null,
  erro: null,
  atualizadoEm: null,
  antigo: false,
  carregando: false,
  tentarDeNovo: nada,
});

// The last reading each widget showed in this window, by options and dependencies, so a view
// mounted again starts from it (as `useConsulta` does for its queries).
const maximoLembrado = 64;
const ultimasLeituras = new Map<string, Leitura>();

function lembrarLeitura(chave: string, leitura: Leitura): void {
  ultimasLeituras.delete(chave);
  ultimasLeituras.set(chave, leitura);
  if (ultimasLeituras.size > maximoLembrado) ultimasLeituras.delete(ultimasLeituras.keys().next().value!);
}

/** Drops the readings this window remembers (a test's fresh window). */
export function esquecerLeituras(): void {
  ultimasLeituras.clear();
}

export async function lerWidget(
  w: Registro,
  config: Configuracao,
  opcoes: Record<string, unknown>,
  revalidarDesde?: number,
): Promise<Leitura> {
  if (!w.buscar) throw new Error('widget sem leitura');
  let maisAntigo: number | null = null;
  let antigo = false;
  let erro: ErroDoComando | null = null;
  const comAjuda = contasComAjuda.has(w.id);

  // Keeps the oldest answer time, whether any answer was stale and, for an account service, the
  // first stale answer's error.
  const coletor: Coletor = async (leitura) => {
    const r = await leitura;
    maisAntigo = maisAntigo === null ? r.obtidoEm : Math.min(maisAntigo, r.obtidoEm);
    if (r.antigo) antigo = true;
    if (comAjuda && r.erro && erro === null) erro = r.erro;
    return r;
  };
  const ctx = criarContextoBusca(w.id, config, opcoes, coletor, { revalidarDesde: revalidarDesde ?? null });
  const dados = await w.buscar(ctx);
  // Set by the collector, which the compiler can't follow.
  const falha = erro as ErroDoComando | null;
  return {
    dados,
    erro: falha?.message ?? null,
    falha,
    atualizadoEm: maisAntigo ?? Date.now(),
    antigo,
    carregando: false,
    tentarDeNovo: nada,
  };
}

export function useLeitura(w: Registro, config: Configuracao, ativo = true): Leitura {
  const opcoes = opcoesDoWidget(w, config);
  const chaveOpcoes = JSON.stringify(opcoes);
  const chaveDep = w.dependeDe ? (JSON.stringify(w.dependeDe(config)) ?? 'null') : null;
  const chaveLembrada = `${w.id}\n${chaveOpcoes}\n${chaveDep ?? ''}`;
  const [estado, setEstado] = useState<{ leitura: Leitura; dep: string | null }>(() => ({
    leitura: ultimasLeituras.get(chaveLembrada) ?? leituraInicial,
    dep: chaveDep,
  }));
  const [reinicio, setReinicio] = useState(0);
  const configRef = useRef(config);
  configRef.current = config;
  const tentarDeNovo = useCallback(() => setReinicio((n) => n + 1), []);

  useEffect(() => {
    if (!ativo || !w.buscar) return;
    // Each loop reads with the configuration as it was when it started; a restart drops late answers.
    let atual = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const cfg = configRef.current;
    const ops = opcoesDoWidget(w, cfg);
    const p = Math.max(w.intervaloSeg ?? 900, 30);
    const base = (s: { leitura: Leitura; dep: string | null }) => (s.dep === chaveDep ? s.leitura : leituraInicial);
    // A failure that repeats read after read (offline, a service down) is logged once, not at every
    // retry; a new failure text is logged again, and the read that works again says how many failed.
    let falhaRegistrada: string | null = null;
    let seguidas = 0;

    const agendar = (seg: number) => {
      timer = setTimeout(ler, seg * 1000);
    };
    const ler = () => {
      setEstado((s) => ({ dep: chaveDep, leitura: { ...base(s), carregando: true } }));
      lerWidget(w, cfg, ops).then(
        (r) => {
          if (!atual) return;
          if (seguidas > 1)
            registrarLog(w.id, 'info', `busca voltou a responder depois de ${seguidas} falhas seguidas`);
          falhaRegistrada = null;
          seguidas = 0;
          setEstado({ dep: chaveDep, leitura: r });
          agendar(r.antigo ? Math.min(p, 90) : p);
        },
        (e) => {
          if (!atual) return;
          const msg = mensagemDe(e);
          const linha = `busca falhou: ${contasComAjuda.has(w.id) ? erroParaLog(e) : msg}`;
          seguidas++;
          if (linha !== falhaRegistrada) registrarLog(w.id, 'aviso', linha);
          falhaRegistrada = linha;
          setEstado((s) => ({ dep: chaveDep, leitura: { ...base(s), erro: msg, falha: e, carregando: false } }));
          agendar(Math.min(p, 90));
        },
      );
    };

    const parar = listen('conta-conectada', (payload) => {
      if (payload === w.id) setReinicio((n) => n + 1);
    });
    ler();
    return () => {
      atual = false;
      clearTimeout(timer);
      parar();
    };
  }, [w, chaveOpcoes, chaveDep, ativo, reinicio]);

  const leitura = estado.dep === chaveDep ? estado.leitura : leituraInicial;
  useEffect(() => {
    if (leitura !== leituraInicial && !leitura.carregando) lembrarLeitura(chaveLembrada, leitura);
  }, [leitura, chaveLembrada]);
  return { ...leitura, tentarDeNovo };
}

/** Forced re-read past the cache, then every window's readers of this widget read again. */
export async function recarregarWidget(w: Registro, config: Configuracao): Promise<void> {
  let falha: { e: unknown } | null = null;
  try {
    await lerWidget(w, config, opcoesDoWidget(w, config), Math.floor(Date.now() / 1000));
  } catch (e) {
    falha = { e };
  }
  await emit('conta-conectada', w.id).catch(registrarFalha(w.id, 'avisar conta-conectada'));
  if (falha) throw falha.e;
}
