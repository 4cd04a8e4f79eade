// The calendar panel: the month grid with its marks, the selected day's entries with the join
// button, the legend that switches calendars and date layers, the form for own events, the
// calendar-link editor and the footer with the other cities and the read's state.
import type { ComponentChildren, RefObject } from 'preact';
import { useRef, useState } from 'preact/hooks';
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
import { agendasDasOpcoes, hojeNoApp, cobreODia } from './logica';
import { regiaoDosFeriados } from './logica-datas';
import { gradeDoMes, type entradasDoMes } from './logica-painel';
import { opcoesAgenda } from './opcoes';
import { leitorAgenda, type LeituraAgenda } from './logica-leitura';
import { t } from './textos';
import { OpcoesAgenda as EditorDeAgendas } from './painel-agenda';
import {
  camadasDaLegenda,
  useCamadasDeDatas,
  useEditorDeAgendas,
  useEntradasDoMes,
  useLinksExistentes,
  useSalvarUmPorVez,
} from './painel-estado';
import { dataUtc, GradeDoMes, FormNovoEvento } from './painel-mes';
import { RodapeCalendario } from './painel-rodape';
import { Legenda, ListaDoDia, TopoDoMes } from './painel-dia';

type Entradas = ReturnType<typeof entradasDoMes>;

/** The selected day: the state of the calendars' read, its entries and the form for a new event. */
function DiaEscolhido(p: {
  dia: number;
  semAgenda: boolean;
  carregando: boolean;
  doDia: Entradas;
  valorDoDia: number;
  agora: number;
  abrirEditor: (de: string) => void;
  campoTitulo: RefObject<HTMLInputElement>;
  apagar: (localId: string) => void;
  criar: (titulo: string, hora: string) => Promise<boolean>;
}) {
  const tituloDia = dataUtc(p.dia, { weekday: 'long', day: 'numeric', month: 'long' }).replace(/-feira/, '');
  return (
    <section class="cal-dia" aria-live="polite">
      {p.semAgenda && (
        <div class="cal-estado">
          <b>{t('calendario.semAgendaTitulo')}</b>
          <button
            type="button"
            class="widget-botao-texto primario"
            data-abre-editor="sem-agenda"
            onClick={() => p.abrirEditor('sem-agenda')}
          >
            {t('calendario.adicionarAgenda')}
          </button>
        </div>
      )}
      {p.carregando && <p class="cal-estado cal-carregando">{t('calendario.carregandoAgenda')}</p>}
      <h3>{capitalizar(tituloDia)}</h3>
      {p.doDia.length === 0 && !p.valorDoDia ? (
        <p class="cal-vazio">{t('calendario.nadaMarcado')}</p>
      ) : (
        <ListaDoDia doDia={p.doDia} valorDoDia={p.valorDoDia} agora={p.agora} apagar={p.apagar} />
      )}
      <FormNovoEvento key={p.dia} dia={p.dia} campo={p.campoTitulo} criar={p.criar} />
    </section>
  );
}

function CabecalhoCalendario({ origem }: { origem: 'agenda' | 'relogio' }) {
  return (
    <CabecalhoPainel
      titulo={nomeDoWidget(origem === 'agenda' ? { id: 'agenda', nome: 'Agenda' } : { id: 'relogio', nome: 'Relógio' })}
      icone={<Icone nome={origem === 'agenda' ? 'agenda' : 'relogio'} tamanho={20} />}
    />
  );
}

/** The own events after adding one: sorted by day, the latest 300 kept. */
function comEventoNovo<L extends { dia: number }>(
  locais: readonly L[],
  titulo: string,
  dia: number,
  hora: string,
  agora: number,
): (L | { id: string; titulo: string; dia: number; hora: string })[] {
  const novo = { id: agora.toString(36), titulo, dia, hora };
  return [...locais, novo].sort((a, b) => a.dia - b.dia).slice(-300);
}

/** The calendar links' editor in the panel's place, with the way back. */
function VistaDoEditor(p: { raiz: RefObject<HTMLDivElement>; cabecalho: ComponentChildren; fechar: () => void }) {
  return (
    <div class="cal-painel" ref={p.raiz}>
      {p.cabecalho}
      <div class="cal-editor">
        <button type="button" class="widget-botao-texto cal-voltar" onClick={p.fechar}>
          <Icone nome="esquerda" /> {t('menu.opcoes.voltar')}
        </button>
        <EditorDeAgendas />
      </div>
    </div>
  );
}

function ErroDeSalvar() {
  return (
    <small class="cal-erro" role="alert">
      {t('calendario.erroSalvar')}
    </small>
  );
}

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
  const { salvar, erro } = useSalvarUmPorVez(mudar);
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

  const camadas = useCamadasDeDatas(config, o, dados !== null);
  const { primeiro, ultimo, celulas } = gradeDoMes(selecionado);
  const [de, ate] = [celulas[0], celulas[41]];
  const { entradas, marcas } = useEntradasDoMes({ config, o, leitura, existe, vinculadas, camadas, de, ate });
  const { editor, abrirEditor, fecharEditor } = useEditorDeAgendas(raiz);

  const usaIa = (config.widgets ?? []).some((w) => w === 'ia-claude' || w === 'ia-codex');
  const tem = { feriados: !!regiaoDosFeriados(config), liberacoes: !!camadas.liberacoes?.porDia, ia: usaIa };
  const cabecalho = <CabecalhoCalendario origem={origem} />;

  if (editor) return <VistaDoEditor raiz={raiz} cabecalho={cabecalho} fechar={fecharEditor} />;

  return (
    <div class="cal-painel" ref={raiz}>
      {cabecalho}
      <TopoDoMes
        titulo={capitalizar(dataUtc(selecionado, { month: 'long', year: 'numeric' }))}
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
        <DiaEscolhido
          dia={selecionado}
          semAgenda={semAgenda}
          carregando={carregando}
          doDia={entradas.filter((e) => cobreODia(e, selecionado))}
          valorDoDia={camadas.porDia?.[selecionado] ?? 0}
          agora={agora}
          abrirEditor={abrirEditor}
          campoTitulo={campoTitulo}
          apagar={(localId) => void salvar({ locais: o.locais.filter((l) => l.id !== localId) })}
          criar={(tituloNovo, hora) =>
            salvar({ locais: comEventoNovo(o.locais, tituloNovo, selecionado, hora, Date.now()) })
          }
        />
      </div>
      <Legenda camadas={camadasDaLegenda(o, vinculadas, tem, salvar)} />
      {erro && <ErroDeSalvar />}
      <RodapeCalendario config={config} leitura={leitura} avisoLogin={camadas.liberacoes?.avisoLogin ?? null} />
    </div>
  );
}

export const PainelCalendarioRelogio = (p: PropsPainel) => <PainelCalendario {...p} origem="relogio" />;
