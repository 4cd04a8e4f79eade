// The calendar panel's state: the calendar-link editor's opening and focus, saves one at a time,
// the date layers, the month's entries and the legend's switches; and the linked calendars' links.
import type { RefObject } from 'preact';
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { invoke, mensagemDe, registrarFalha, textoDoChaveiro, useOpcoes, type PropsPainel } from '../base';
import { agendasDasOpcoes, corDoIndice } from './logica';
import { reiniciosComoEntradas } from './logica-camadas';
import { entradasDoMes, marcasDosDias } from './logica-painel';
import { opcoesAgenda, type AgendaVinculada, type OpcoesAgenda } from './opcoes';
import { idDaNovaAgenda } from './logica-editor';
import { t } from './textos';
import { useDiasDoIpca, useLiberacoesPorDia, useReiniciosDasIas } from './painel-camadas';
import type { Camada } from './painel-dia';
import { eventosLidos } from './vistas';

type Agenda = ReturnType<typeof agendasDasOpcoes>[number];
type Entradas = ReturnType<typeof entradasDoMes>;

/**
 * The calendar-link editor shown in place of the month: Escape leaves it, its first control takes
 * the focus, and leaving gives the focus back to the button that opened it.
 */
export function useEditorDeAgendas(raiz: RefObject<HTMLElement>) {
  const [editor, setEditor] = useState(false);
  const [voltarPara, setVoltarPara] = useState<string | null>(null);
  useEffect(() => {
    if (editor) raiz.current?.querySelector<HTMLElement>('.cal-editor .agenda-form select')?.focus();
    else if (voltarPara) {
      raiz.current?.querySelector<HTMLElement>(`[data-abre-editor="${voltarPara}"]`)?.focus();
      setVoltarPara(null);
    }
  }, [editor, voltarPara, raiz]);
  useEffect(() => {
    if (!editor) return;
    // Escape leaves the editor instead of closing the panel (whose handler sees it prevented),
    // wherever the focus is; a held key does nothing.
    const tecla = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      if (!e.repeat) setEditor(false);
    };
    window.addEventListener('keydown', tecla, true);
    return () => window.removeEventListener('keydown', tecla, true);
  }, [editor]);
  /** Opens the editor from the button marked `data-abre-editor={de}`. */
  const abrirEditor = (de: string) => {
    setVoltarPara(de);
    setEditor(true);
  };
  return { editor, abrirEditor, fecharEditor: () => setEditor(false) };
}

/** Saves options one at a time: a press while one runs is refused, not queued; `erro` tells the last failed. */
export function useSalvarUmPorVez(mudar: (m: Partial<OpcoesAgenda>) => Promise<boolean>) {
  const salvando = useRef(false);
  const [erro, setErro] = useState(false);
  const salvar = async (m: Partial<OpcoesAgenda>): Promise<boolean> => {
    if (salvando.current) return false;
    salvando.current = true;
    try {
      const ok = await mudar(m);
      setErro(!ok);
      return ok;
    } finally {
      salvando.current = false;
    }
  };
  return { salvar, erro };
}

/** The date layers beside the calendars: the inflation report's days, releases per day and AI limits' resets. */
export function useCamadasDeDatas(config: PropsPainel['config'], o: OpcoesAgenda, lido: boolean) {
  const diasIpca = useDiasDoIpca(config, o.datasBrasil.ipca);
  const liberacoes = useLiberacoesPorDia(config, lido);
  const reinicios = useReiniciosDasIas(config, o.mostrarReiniciosIa);
  const porDia = o.mostrarLiberacoes ? (liberacoes?.porDia ?? null) : null;
  return { diasIpca, liberacoes, reinicios, porDia };
}

/** The month's entries shown (linked calendars still stored, own events, date layers) and its days' marks. */
export function useEntradasDoMes(p: {
  config: PropsPainel['config'];
  o: OpcoesAgenda;
  leitura: PropsPainel['leitura'];
  existe: Record<string, boolean | undefined>;
  vinculadas: readonly Agenda[];
  camadas: ReturnType<typeof useCamadasDeDatas>;
  de: number;
  ate: number;
}): { entradas: Entradas; marcas: ReturnType<typeof marcasDosDias> } {
  const { config, o, leitura, existe, de, ate } = p;
  const { reinicios, diasIpca, porDia } = p.camadas;
  const cfg = useMemo(
    () => ({
      ...config,
      opcoesWidgets: { ...config.opcoesWidgets, agenda: { ...(config.opcoesWidgets?.agenda as object), ...o } },
    }),
    [config, o],
  );
  // Only calendars whose link is still stored are shown.
  const chaveLinks = p.vinculadas.map((a) => a.id).join('|');
  const lidos = useMemo(
    () => eventosLidos(leitura).filter((e) => e.origem !== undefined && existe[e.origem] === true),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the linked ids are in chaveLinks
    [leitura.dados, chaveLinks],
  );
  const extras = useMemo(
    () => (o.mostrarReiniciosIa ? reiniciosComoEntradas(reinicios) : []),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the two times are the whole value
    [o.mostrarReiniciosIa, reinicios.claude, reinicios.codex],
  );
  const entradas = useMemo(
    () => entradasDoMes(cfg, lidos, de - 1, ate, { diasIpca, extras }),
    [cfg, lidos, de, ate, diasIpca, extras],
  );
  const marcas = useMemo(() => marcasDosDias(entradas, de, ate, porDia), [entradas, de, ate, porDia]);
  return { entradas, marcas };
}

/**
 * The legend's switches: each linked calendar, own events and holidays when there are any, the
 * Brazilian dates, and the releases and AI limits where they apply.
 */
export function camadasDaLegenda(
  o: OpcoesAgenda,
  vinculadas: readonly Agenda[],
  tem: { feriados: boolean; liberacoes: boolean; ia: boolean },
  salvar: (m: Partial<OpcoesAgenda>) => Promise<boolean>,
): Camada[] {
  const alternarOculta = (id: string) =>
    void salvar({ ocultas: o.ocultas.includes(id) ? o.ocultas.filter((x) => x !== id) : [...o.ocultas, id] });
  const ocultavel = (id: string, nome: string, cor: string): Camada => ({
    id,
    nome,
    cor,
    ligado: !o.ocultas.includes(id),
    agir: () => alternarOculta(id),
  });
  return [
    ...vinculadas.map((a) => ocultavel(a.id, a.nome, corDoIndice(a.cor))),
    ...(o.locais.length ? [ocultavel('locais', t('calendario.meusEventos'), 'var(--agenda-local)')] : []),
    ...(tem.feriados ? [ocultavel('feriados', t('calendario.feriados'), 'var(--destaque)')] : []),
    {
      id: 'copom',
      nome: t('calendario.copom'),
      cor: 'var(--agenda-3)',
      ligado: o.datasBrasil.copom,
      agir: () => void salvar({ datasBrasil: { ...o.datasBrasil, copom: !o.datasBrasil.copom } }),
    },
    {
      id: 'ipca',
      nome: t('calendario.ipca'),
      cor: 'var(--agenda-5)',
      ligado: o.datasBrasil.ipca,
      agir: () => void salvar({ datasBrasil: { ...o.datasBrasil, ipca: !o.datasBrasil.ipca } }),
    },
    ...(tem.liberacoes
      ? [
          {
            id: 'liberacoes',
            nome: t('calendario.aLiberar'),
            cor: 'var(--agenda-3)',
            ligado: o.mostrarLiberacoes,
            agir: () => void salvar({ mostrarLiberacoes: !o.mostrarLiberacoes }),
          },
        ]
      : []),
    ...(tem.ia
      ? [
          {
            id: 'limites-ia',
            nome: t('calendario.limitesIa'),
            cor: 'var(--cor-ia)',
            ligado: o.mostrarReiniciosIa,
            agir: () => void salvar({ mostrarReiniciosIa: !o.mostrarReiniciosIa }),
          },
        ]
      : []),
  ];
}

/** Which calendar ids have their link secret: true, false, or undefined while unknown or unreadable. */
export function useLinksExistentes(
  ids: string[],
  versao: number,
): { existe: Record<string, boolean | undefined>; falhou: boolean } {
  const [estado, setEstado] = useState<{ existe: Record<string, boolean | undefined>; falhou: boolean }>({
    existe: {},
    falhou: false,
  });
  const chave = `${ids.join('|')}#${versao}`;
  useEffect(() => {
    let atual = true;
    void Promise.all(
      ids.map((id) =>
        invoke('segredo_existe', { widget: 'agenda', nome: id }).then(
          (r) => [id, r === true] as const,
          (e: unknown) => {
            registrarFalha('agenda', 'conferir agenda')(e);
            return [id, undefined] as const;
          },
        ),
      ),
    ).then((pares) => {
      if (atual) setEstado({ existe: Object.fromEntries(pares), falhou: pares.some(([, v]) => v === undefined) });
    });
    return () => {
      atual = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the ids are in the key
  }, [chave]);
  return estado;
}

/**
 * The linked calendars, changed one at a time: a calendar's secret address goes to the keyring and
 * the list to the options; a failure says why in `erro`, and a half-done link is taken back.
 */
export function useAgendasVinculadas() {
  const { o, mudar } = useOpcoes(opcoesAgenda);
  const ids = [...new Set(['link', ...(o.agendas ?? []).map((a) => a.id)])];
  const { existe, falhou } = useLinksExistentes(ids, o.versao);
  const [ocupado, setOcupado] = useState(false);
  const [erro, setErro] = useState<string | null>(null);
  const base: AgendaVinculada[] = o.agendas ?? (existe.link ? agendasDasOpcoes(o) : []);
  const vinculadas = agendasDasOpcoes(o).filter((a) => existe[a.id]);
  // A new calendar's id depends on whether the older single link exists: adding waits until that is known.
  const pronto = o.agendas !== null || existe.link !== undefined;

  /** Links the checked address `link` under `nome`; `aoGuardar` runs once both are stored. */
  const guardar = async (link: string, nome: string, aoGuardar: () => void) => {
    setOcupado(true);
    setErro(null);
    const id = idDaNovaAgenda(
      existe.link === true,
      (o.agendas ?? []).map((a) => a.id),
    );
    try {
      await invoke('segredo_definir', { widget: 'agenda', nome: id, valor: link });
      const nova = {
        id,
        nome: nome.trim().slice(0, 40) || t('agenda.nomePadrao', { n: base.length + 1 }),
        cor: base.length % 6,
      };
      if (await mudar({ agendas: [...base, nova], versao: o.versao + 1 })) aoGuardar();
      else {
        await invoke('segredo_apagar', { widget: 'agenda', nome: id }).catch(registrarFalha('agenda', 'desfazer link'));
        setErro(t('agenda.falhaGuardar'));
      }
    } catch (e) {
      // A keyring that is locked or missing is said in the page's words; its own text goes to the log.
      registrarFalha('agenda', 'guardar agenda')(e);
      const motivo = mensagemDe(e);
      setErro(textoDoChaveiro(e) ?? (motivo ? t('agenda.falhaGuardarMotivo', { motivo }) : t('agenda.falhaGuardar')));
    } finally {
      setOcupado(false);
    }
  };

  const remover = async (a: AgendaVinculada) => {
    if (ocupado) return;
    setOcupado(true);
    setErro(null);
    try {
      await invoke('segredo_apagar', { widget: 'agenda', nome: a.id });
      const ok = await mudar({
        agendas: base.filter((x) => x.id !== a.id),
        ocultas: o.ocultas.filter((x) => x !== a.id),
        versao: o.versao + 1,
      });
      if (!ok) setErro(t('agenda.falhaRemover'));
    } catch (e) {
      registrarFalha('agenda', 'remover agenda')(e);
      const motivo = mensagemDe(e);
      setErro(textoDoChaveiro(e) ?? (motivo ? t('agenda.falhaRemoverMotivo', { motivo }) : t('agenda.falhaRemover')));
    } finally {
      setOcupado(false);
    }
  };

  const mudarAgenda = (a: AgendaVinculada, m: Partial<AgendaVinculada>) =>
    void mudar({ agendas: base.map((x) => (x.id === a.id ? { ...x, ...m } : x)) });

  return { vinculadas, falhou, pronto, ocupado, erro, setErro, guardar, remover, mudarAgenda };
}
