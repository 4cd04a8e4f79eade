// The calendar panel: the month grid with its marks, the selected day's entries with the join
// button, the legend that switches calendars and date layers, the form for own events, the
// calendar-link editor and the footer with the other cities and the read's state.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import {
  CabecalhoPainel,
  Icone,
  capitalizar,
  nomeDoWidget,
  pulsoDoRelogio,
  useLeitura,
  useOpcoes,
  type PropsPainel,
} from '../base';
import { agendasDasOpcoes, corDoIndice, hojeNoApp, cobreODia } from './logica';
import { reiniciosComoEntradas } from './logica-camadas';
import { regiaoDosFeriados } from './logica-datas';
import { entradasDoMes, gradeDoMes, marcasDosDias } from './logica-painel';
import { opcoesAgenda, type OpcoesAgenda } from './opcoes';
import { leitorAgenda, type LeituraAgenda } from './logica-leitura';
import { t } from './textos';
import { useLinksExistentes, OpcoesAgenda as EditorDeAgendas } from './painel-agenda';
import { useDiasDoIpca, useLiberacoesPorDia, useReiniciosDasIas } from './painel-camadas';
import { eventosLidos } from './vistas';
import { dataUtc, GradeDoMes, FormNovoEvento } from './painel-mes';
import { RodapeCalendario } from './painel-rodape';
import { Legenda, ListaDoDia, TopoDoMes, type Camada } from './painel-dia';

export function PainelCalendario({
  leitura: dada,
  config,
  origem = 'agenda',
}: PropsPainel & { origem?: 'agenda' | 'relogio' }) {
  // The clocks' panel runs the agenda's read itself; the agenda's own panel is given it.
  const propria = useLeitura(leitorAgenda, config, origem === 'relogio');
  const leitura = origem === 'relogio' ? propria : dada;
  const dados = leitura.dados as LeituraAgenda | null;
  const agora = pulsoDoRelogio(1000).getTime();
  const hoje = hojeNoApp(agora);
  const [escolhido, setEscolhido] = useState<number | null>(null);
  const selecionado = escolhido ?? hoje;
  const { o, mudar } = useOpcoes(opcoesAgenda);
  // One save at a time: a press while one runs is refused, not queued.
  const salvando = useRef(false);
  const [erro, setErro] = useState(false);
  const [editor, setEditor] = useState(false);
  const [voltarPara, setVoltarPara] = useState<string | null>(null);
  const raiz = useRef<HTMLDivElement>(null);
  const campoTitulo = useRef<HTMLInputElement>(null);

  const agendas = agendasDasOpcoes(o);
  const { existe } = useLinksExistentes(
    agendas.map((a) => a.id),
    o.versao,
  );
  const vinculadas = agendas.filter((a) => existe[a.id] === true);
  const semAgenda = dados !== null && agendas.every((a) => existe[a.id] === false);
  const carregando = leitura.carregando && dados === null && leitura.erro === null && vinculadas.length > 0;

  const diasIpca = useDiasDoIpca(config, o.datasBrasil.ipca);
  const liberacoes = useLiberacoesPorDia(config, dados !== null);
  const reinicios = useReiniciosDasIas(config, o.mostrarReiniciosIa);
  const usaIa = (config.widgets ?? []).some((w) => w === 'ia-claude' || w === 'ia-codex');
  const porDia = o.mostrarLiberacoes ? (liberacoes?.porDia ?? null) : null;

  const { primeiro, ultimo, celulas } = gradeDoMes(selecionado);
  const [de, ate] = [celulas[0], celulas[41]];
  const cfg = useMemo(
    () => ({
      ...config,
      opcoesWidgets: { ...config.opcoesWidgets, agenda: { ...(config.opcoesWidgets?.agenda as object), ...o } },
    }),
    [config, o],
  );
  // Only calendars whose link is still stored are shown.
  const chaveLinks = vinculadas.map((a) => a.id).join('|');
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
  const doDia = entradas.filter((e) => cobreODia(e, selecionado));
  const valorDoDia = porDia?.[selecionado] ?? 0;

  useEffect(() => {
    if (editor) raiz.current?.querySelector<HTMLElement>('.cal-editor .agenda-form select')?.focus();
    else if (voltarPara) {
      raiz.current?.querySelector<HTMLElement>(`[data-abre-editor="${voltarPara}"]`)?.focus();
      setVoltarPara(null);
    }
  }, [editor, voltarPara]);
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
  const abrirEditor = (de: string) => {
    setVoltarPara(de);
    setEditor(true);
  };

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
  const alternarOculta = (id: string) =>
    void salvar({ ocultas: o.ocultas.includes(id) ? o.ocultas.filter((x) => x !== id) : [...o.ocultas, id] });
  const legenda: Camada[] = [
    ...vinculadas.map((a) => ({
      id: a.id,
      nome: a.nome,
      cor: corDoIndice(a.cor),
      ligado: !o.ocultas.includes(a.id),
      agir: () => alternarOculta(a.id),
    })),
    ...(o.locais.length
      ? [
          {
            id: 'locais',
            nome: t('calendario.meusEventos'),
            cor: 'var(--agenda-local)',
            ligado: !o.ocultas.includes('locais'),
            agir: () => alternarOculta('locais'),
          },
        ]
      : []),
    ...(regiaoDosFeriados(config)
      ? [
          {
            id: 'feriados',
            nome: t('calendario.feriados'),
            cor: 'var(--destaque)',
            ligado: !o.ocultas.includes('feriados'),
            agir: () => alternarOculta('feriados'),
          },
        ]
      : []),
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
    ...(liberacoes?.porDia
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
    ...(usaIa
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
  const titulo = capitalizar(dataUtc(selecionado, { month: 'long', year: 'numeric' }));
  const tituloDia = dataUtc(selecionado, { weekday: 'long', day: 'numeric', month: 'long' }).replace(/-feira/, '');
  const cabecalho = (
    <CabecalhoPainel
      titulo={nomeDoWidget(origem === 'agenda' ? { id: 'agenda', nome: 'Agenda' } : { id: 'relogio', nome: 'Relógio' })}
      icone={<Icone nome={origem === 'agenda' ? 'agenda' : 'relogio'} tamanho={20} />}
    />
  );

  if (editor) {
    return (
      <div class="cal-painel" ref={raiz}>
        {cabecalho}
        <div class="cal-editor">
          <button type="button" class="widget-botao-texto cal-voltar" onClick={() => setEditor(false)}>
            <Icone nome="esquerda" /> {t('menu.opcoes.voltar')}
          </button>
          <EditorDeAgendas />
        </div>
      </div>
    );
  }

  return (
    <div class="cal-painel" ref={raiz}>
      {cabecalho}
      <TopoDoMes
        titulo={titulo}
        leitura={leitura}
        config={config}
        agendas={dados !== null && vinculadas.length > 0}
        novoEvento={() => campoTitulo.current?.focus()}
        abrirEditor={abrirEditor}
        irPara={setEscolhido}
        hoje={hoje}
        selecionado={selecionado}
      />
      <div class="cal-corpo">
        <GradeDoMes
          hoje={hoje}
          primeiro={primeiro}
          ultimo={ultimo}
          marcas={marcas}
          selecionado={selecionado}
          selecionar={setEscolhido}
          rotulo="cal-mes-titulo"
        />
        <section class="cal-dia" aria-live="polite">
          {semAgenda && (
            <div class="cal-estado">
              <b>{t('calendario.semAgendaTitulo')}</b>
              <button
                type="button"
                class="widget-botao-texto primario"
                data-abre-editor="sem-agenda"
                onClick={() => abrirEditor('sem-agenda')}
              >
                {t('calendario.adicionarAgenda')}
              </button>
            </div>
          )}
          {carregando && <p class="cal-estado cal-carregando">{t('calendario.carregandoAgenda')}</p>}
          <h3>{capitalizar(tituloDia)}</h3>
          {doDia.length === 0 && !valorDoDia ? (
            <p class="cal-vazio">{t('calendario.nadaMarcado')}</p>
          ) : (
            <ListaDoDia
              doDia={doDia}
              valorDoDia={valorDoDia}
              agora={agora}
              apagar={(localId) => void salvar({ locais: o.locais.filter((l) => l.id !== localId) })}
            />
          )}
          <FormNovoEvento
            key={selecionado}
            dia={selecionado}
            campo={campoTitulo}
            criar={(tituloNovo, hora) => {
              const novo = { id: Date.now().toString(36), titulo: tituloNovo, dia: selecionado, hora };
              const locais = [...o.locais, novo].sort((a, b) => a.dia - b.dia).slice(-300);
              return salvar({ locais });
            }}
          />
        </section>
      </div>
      <Legenda camadas={legenda} />
      {erro && (
        <small class="cal-erro" role="alert">
          {t('calendario.erroSalvar')}
        </small>
      )}
      <RodapeCalendario config={config} leitura={leitura} avisoLogin={liberacoes?.avisoLogin ?? null} />
    </div>
  );
}

export const PainelCalendarioRelogio = (p: PropsPainel) => <PainelCalendario {...p} origem="relogio" />;
