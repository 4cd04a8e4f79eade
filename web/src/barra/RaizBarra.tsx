// The bar window's view: Start button, app pieces, widget strip; and whether the bar hides.
import './barra.css';
import { useCallback, useEffect, useState } from 'preact/hooks';
import { useConfig } from '../config/useConfig';
import { SimboloProduto } from '../icones/Icone';
import { abrirPainelNoLadrilho, devolverFoco } from '../ladrilho/paineis';
import { registrarFalha } from '../log';
import { invoke } from '../ponte';
import { AvisoDeFalta, FaixaApps } from '../apps/FaixaApps';
import { useAppsDaBarra } from '../apps/useAppsDaBarra';
import { useEstadoBarra } from '../apps/useEstadoBarra';
import { usePecasAVista } from '../apps/transbordo';
import { FaixaWidgets } from './FaixaWidgets';
import { pecaPartilhada } from '../registro/partilha';
import { rolarParaFoco, useNavegacao } from './navegacao';
import { lerModo, type CartaoAberto } from './ocultar';
import { t } from './traduzir';
import { useCartao, useOcultar } from './useOcultar';
import { useDicasFechamNoClique } from './dicas';
import { useLarguraFlutuante } from './useLarguraFlutuante';
import { VidroBarra } from './VidroBarra';

export const assuntoMenuIniciar = 'atalhos-do-windows';
export const tamanhoMenuIniciar = { largura: 280, altura: 592 } as const;

function abrirMenuIniciar(botao: Element): void {
  abrirPainelNoLadrilho(assuntoMenuIniciar, botao, tamanhoMenuIniciar.largura, tamanhoMenuIniciar.altura, false);
}

export function RaizBarra() {
  const [config, salvar] = useConfig();
  const estado = useEstadoBarra();
  const [barra, setBarra] = useState<HTMLElement | null>(null);
  const [faixaApps, setFaixaApps] = useState<HTMLElement | null>(null);
  const [comVidro, setComVidro] = useState(false);

  const aoFechar = useCallback(
    (c: CartaoAberto) => {
      const el = devolverFoco(c.esc);
      if (el && barra) rolarParaFoco(barra, el);
    },
    [barra],
  );
  const cartao = useCartao(aoFechar);
  const modo = config ? lerModo(config.esconderModo) : null;
  useOcultar(modo, cartao);
  const formato = config ? (config.formato === 'pilula' ? 'pilula' : 'total') : null;
  useLarguraFlutuante(barra, formato);
  useNavegacao(barra, config !== null);
  useDicasFechamNoClique(barra);
  const { entradas } = useAppsDaBarra({ config, salvar, estado, faixa: faixaApps, barra });
  const aVista = usePecasAVista(faixaApps, barra, entradas.length);

  const posicao = config ? (config.posicao === 'base' ? 'base' : 'topo') : null;
  const tamanho = config?.tamanho ?? 'media';
  useEffect(() => {
    if (posicao) document.documentElement.setAttribute('data-posicao', posicao);
  }, [posicao]);
  useEffect(() => {
    document.documentElement.setAttribute('data-tamanho', String(tamanho));
  }, [tamanho]);

  if (!config) return null;
  const menuAberto = cartao.aberto ? (cartao.widget ?? null) : null;
  const vidro = config.vidro !== false && !window.matchMedia?.('(forced-colors: active)').matches;
  const Agendador = pecaPartilhada('AgendadorAvisos');
  return (
    <main
      class={`barra ${formato}${vidro && comVidro ? ' com-vidro' : ''}`}
      data-posicao={posicao!}
      aria-label={t('a11y.barra')}
      ref={setBarra}
    >
      <button
        type="button"
        class="iniciar"
        title={t('barra.iniciar')}
        aria-label={t('barra.iniciar')}
        aria-haspopup="menu"
        aria-expanded={menuAberto === assuntoMenuIniciar}
        aria-keyshortcuts="Shift+F10"
        onClick={(e) => {
          const botao = e.currentTarget;
          // Where the system's Start menu can't open, the bar's own menu of shortcuts does instead.
          invoke('menu_iniciar').then(
            (abriu) => {
              if (abriu === false && botao.isConnected) abrirMenuIniciar(botao);
            },
            (erro: unknown) => {
              registrarFalha('barra', 'menu_iniciar')(erro);
              if (botao.isConnected) abrirMenuIniciar(botao);
            },
          );
        }}
        onContextMenu={(e) => {
          e.preventDefault();
          abrirMenuIniciar(e.currentTarget);
        }}
      >
        <SimboloProduto tamanho={20} />
      </button>
      <nav class="apps" aria-label={t('a11y.apps')} ref={setFaixaApps}>
        <FaixaApps entradas={entradas} aVista={aVista} painelAberto={menuAberto} />
        <AvisoDeFalta falta={estado.falta} />
      </nav>
      <FaixaWidgets config={config} menuAberto={menuAberto} />
      {Agendador && <Agendador config={config} />}
      {vidro && <VidroBarra aoAtivo={setComVidro} />}
    </main>
  );
}
