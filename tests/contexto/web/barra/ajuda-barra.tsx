// Mounting the real bar view against the fake bridge.
import { act } from 'preact/test-utils';
import { vi } from 'vitest';
import { RaizBarra } from '../../../../web/src/barra/RaizBarra';
import type { NomeEvento } from '../../../../web/src/ponte';
import type { ComandosFalsos } from '../../../../web/src/ponte/falsa';
import { esperar, montar, prepararPonte } from '../ajuda';

export const comandosBarra = (config: Record<string, unknown>, extra: ComandosFalsos = {}): ComandosFalsos => ({
  ler_config: () => config,
  estado_barra: () => ({ fixados: [], janelas: [] }),
  cartao_aberto: () => ({ geracao: 0, aberto: false, esc: false }),
  faixa_coberta: () => false,
  aplicar_ocultar_barra: () => null,
  largura_flutuante: () => null,
  widget_log: () => null,
  abrir_painel: () => null,
  fechar_olhada: () => null,
  salvar_widgets: () => null,
  salvar_config: () => null,
  focar_barra: () => null,
  volume: () => ({ nivel: 50, mudo: false }),
  midia_agora: () => null,
  // The reminder scheduler mounted in the bar.
  agenda_aviso_teste: () => null,
  programar_avisos_agenda: () => null,
  ...extra,
});

export async function montarBarra(config: Record<string, unknown>, extra: ComandosFalsos = {}) {
  const ponte = prepararPonte({ comandos: comandosBarra(config, extra) });
  const m = montar(<RaizBarra />);
  await esperar();
  const disparar = async (evento: NomeEvento, payload?: unknown) => {
    await act(async () => {
      ponte.dispararEvento(evento, payload);
    });
    await esperar(2);
  };
  return { ponte, ...m, disparar };
}

/** Advances fake time inside act so that state changes render. */
export async function avancar(ms: number): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}
