// Gathers what the back end says about the screen, decides whether the bar hides and tells it.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { ModoEsconder } from '../config/tipos';
import { devolverFoco } from '../ladrilho/paineis';
import { escreverNoConsole, registrarFalha, registrarNoConsoleELog } from '../log';
import { invoke, listen } from '../ponte';
import {
  cartaoInicial,
  entradasOcultar,
  lerCartao,
  mesclarCartao,
  regraOcultarBarra,
  textoOcultar,
  type CartaoAberto,
} from './ocultar';

export const tempoBandeja = 3000;
export const tempoSoltarWindows = 400;

/** The open-panel state: "cartao-aberto" events and one question, merged so a stale state never wins. */
export function useCartao(aoFecharPorEvento: (c: CartaoAberto) => void): CartaoAberto {
  const [cartao, setCartao] = useState<CartaoAberto>(cartaoInicial);
  const atual = useRef(cartaoInicial);
  const aviso = useRef(aoFecharPorEvento);
  aviso.current = aoFecharPorEvento;
  useEffect(() => {
    let vivo = true;
    const tomar = (v: unknown, porEvento: boolean) => {
      const novo = lerCartao(v);
      if (!novo || !vivo) return;
      const m = mesclarCartao(atual.current, novo);
      if (m === atual.current) return;
      atual.current = m;
      setCartao(m);
      if (porEvento && !m.aberto) aviso.current(m);
    };
    const parar = listen('cartao-aberto', (p) => tomar(p, true));
    // Without an answer the card keeps its start value; events still update it.
    invoke('cartao_aberto').then((r) => tomar(r, false), registrarFalha('barra', 'cartao_aberto'));
    return () => {
      vivo = false;
      parar();
    };
  }, []);
  return cartao;
}

function useBool(evento: 'iniciar-aberto' | 'tela-cheia' | 'ponteiro-borda', ligado: boolean): boolean {
  const [v, setV] = useState(false);
  useEffect(() => {
    if (!ligado) return;
    return listen(evento, (p) => setV(p === true));
  }, [evento, ligado]);
  return v;
}

function useCoberta(): boolean {
  const [v, setV] = useState(false);
  useEffect(() => {
    let vivo = true;
    let veio = false;
    const parar = listen('faixa-coberta', (p) => {
      veio = true;
      setV(p === true);
    });
    invoke('faixa_coberta').then(
      (r) => {
        if (vivo && !veio) setV(r === true);
      },
      registrarFalha('barra', 'faixa_coberta'),
    );
    return () => {
      vivo = false;
      parar();
    };
  }, []);
  return v;
}

function useBandeja(ativo: boolean): boolean {
  const [v, setV] = useState(false);
  useEffect(() => {
    if (!ativo) {
      setV(false);
      return;
    }
    let timer: ReturnType<typeof setTimeout> | undefined;
    const parar = listen('mostrar-barra', () => {
      setV(true);
      clearTimeout(timer);
      timer = setTimeout(() => setV(false), tempoBandeja);
    });
    return () => {
      parar();
      clearTimeout(timer);
      setV(false);
    };
  }, [ativo]);
  return v;
}

function useTeclaWindows(ativo: boolean): boolean {
  const [v, setV] = useState(false);
  useEffect(() => {
    if (!ativo) {
      setV(false);
      return;
    }
    let timer: ReturnType<typeof setTimeout> | undefined;
    const parar = listen('tecla-windows', (p) => {
      const apertada = !!p && typeof p === 'object' && p.apertada === true;
      escreverNoConsole(`tecla-windows recebida: ${apertada ? 'apertada' : 'solta'}`);
      clearTimeout(timer);
      timer = undefined;
      if (apertada) setV(true);
      else timer = setTimeout(() => setV(false), tempoSoltarWindows);
    });
    return () => {
      parar();
      clearTimeout(timer);
      setV(false);
    };
  }, [ativo]);
  return v;
}

/** Applies the hide rule whenever the mode, an input or the card changes; gives the card. */
export function useOcultar(modo: ModoEsconder | null, cartao: CartaoAberto): void {
  const temConfig = modo !== null;
  const esconde = modo === 'sempre' || modo === 'cobrindo';
  const coberta = useCoberta();
  const iniciarAberto = useBool('iniciar-aberto', true);
  const telaCheia = useBool('tela-cheia', temConfig);
  const ponteiroNaBorda = useBool('ponteiro-borda', temConfig);
  const mostrarPelaBandeja = useBandeja(esconde);
  const teclaWindows = useTeclaWindows(esconde);

  useEffect(() => {
    if (modo === null) return;
    const e = entradasOcultar(modo, {
      coberta,
      ponteiroNaBorda,
      cartaoAberto: cartao.aberto,
      telaCheia,
      iniciarAberto,
      mostrarPelaBandeja,
      teclaWindows,
    });
    const oculta = regraOcultarBarra(e);
    const texto = textoOcultar(e, cartao.geracao, oculta);
    registrarNoConsoleELog('barra', 'info', texto);
    const ocultaSemTeclaWindows = regraOcultarBarra({ ...e, teclaWindowsAtiva: false });
    invoke('aplicar_ocultar_barra', { oculta, modo, ocultaSemTeclaWindows }).catch(
      registrarFalha('barra', 'aplicar_ocultar_barra'),
    );
  }, [modo, coberta, ponteiroNaBorda, cartao, telaCheia, iniciarAberto, mostrarPelaBandeja, teclaWindows]);
}

export { devolverFoco };
