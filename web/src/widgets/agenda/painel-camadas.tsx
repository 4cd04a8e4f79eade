// The hooks behind the calendar's fetched layers: the IPCA days, the Mercado Pago releases and
// the AI assistants' weekly resets.
import { useEffect, useState } from 'preact/hooks';
import { invoke, listen, registrarFalha, useLeitura, type Configuracao } from '../base';
import { buscarIpca, buscarLiberacoes, type Liberacoes, type Reinicios } from './logica-camadas';
import { ipcaEmbutido } from './logica-datas';
import { hojeNoApp } from './logica';
import { fusoDoApp } from './logica-zonas';

const diasEmbutidos = [...ipcaEmbutido().values()].sort((a, b) => a - b);

// Read as the agenda (its host rules allow the institute's data service), once a day.
const leitorIpca = { id: 'agenda', opcoesPadrao: {}, intervaloSeg: 86_400, buscar: buscarIpca };

/** The IPCA release days: the built-in ones, then the fetched calendar while the layer is on
 *  (a failed fetch keeps the days the reading had). */
export function useDiasDoIpca(config: Configuracao, ligado: boolean): readonly number[] {
  const l = useLeitura(leitorIpca, config, ligado);
  return Array.isArray(l.dados) ? (l.dados as number[]) : diasEmbutidos;
}

const versaoMp = (c: Configuracao): unknown =>
  (c.opcoesWidgets?.['mercado-pago'] as { versao?: unknown } | undefined)?.versao ?? 0;

// The result belongs to one day, zone and sign-in: a change of any starts over with no amounts.
const leitorLiberacoes = {
  id: 'mercado-pago',
  opcoesPadrao: {},
  intervaloSeg: 1800,
  dependeDe: (c: Configuracao): unknown => [hojeNoApp(), fusoDoApp(), versaoMp(c)],
  buscar: (ctx: Parameters<typeof buscarLiberacoes>[0]) => buscarLiberacoes(ctx),
};

/** The Mercado Pago amounts per day while the panel has a calendar read; null without a layer. */
export function useLiberacoesPorDia(config: Configuracao, ativo: boolean): Liberacoes | null {
  const l = useLeitura(leitorLiberacoes, config, ativo);
  return ativo ? ((l.dados as Liberacoes | null) ?? null) : null;
}

/** The weekly reset times of the AI widgets in use, while their layer is on. */
export function useReiniciosDasIas(config: Configuracao, ligado: boolean): Reinicios {
  const widgets = config.widgets ?? [];
  const claude = widgets.includes('ia-claude');
  const codex = widgets.includes('ia-codex');
  const ativo = ligado && (claude || codex);
  const [valor, setValor] = useState<Reinicios | null>(null);
  useEffect(() => {
    if (!ativo) return;
    let vivo = true;
    let pedido = 0;
    // Only the latest request's reply is taken; a failed one leaves the last value.
    const pedir = () => {
      const n = ++pedido;
      invoke('ia_reinicios_semanais').then(
        (r) => {
          if (vivo && n === pedido) setValor(r);
        },
        registrarFalha('agenda', 'ler reinícios das IAs'),
      );
    };
    pedir();
    const parar = listen('ia-reinicios-semanais', pedir);
    return () => {
      vivo = false;
      parar();
    };
  }, [ativo]);
  if (!ativo || !valor) return { claude: null, codex: null };
  return { claude: claude ? valor.claude : null, codex: codex ? valor.codex : null };
}
