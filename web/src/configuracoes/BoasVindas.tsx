// The four-step welcome: taskbar mode, bar position and size, city, tips. Each choice applies at once.
import { useEffect, useId, useRef, useState } from 'preact/hooks';
import { EscolherCidade } from '../cidades/EscolherCidade';
import type { CidadeEscolhida } from '../cidades/busca';
import { motivoDeGravacao } from '../config/loja';
import type { Configuracao } from '../config/tipos';
import { nomeProduto, traduzir, type ChaveTexto } from '../idioma';
import { mensagemDe, registrarLog } from '../log';
import { useConsulta } from '../leitura/consulta';
import { invoke, type RespostaDe } from '../ponte';
import { widgetsVisiveis } from '../registro/funcoes';
import {
  CampoPosicao,
  CampoTamanho,
  ItemConfig,
  OpcoesBarraWindows,
  textoSemOutrosPaineis,
  type ModoBarraWindows,
} from './controles';

export type AjusteBoasVindas =
  | { barraWindows: ModoBarraWindows }
  | { posicao: 'topo' | 'base' }
  | { tamanho: 'pequena' | 'media' | 'grande' }
  | { cidade: CidadeEscolhida }
  | { concluir: true };

const titulos: ChaveTexto[] = [
  'config.boasVindas.titulo',
  'config.boasVindas.formato',
  'config.boasVindas.cidade',
  'config.boasVindas.dicas',
];

/** The arguments of one save; the suggested widgets go only with the finish, and only with a recorded width. */
export async function ajustesParaSalvar(ajuste: AjusteBoasVindas): Promise<Record<string, unknown>> {
  if (!('concluir' in ajuste)) return { ...ajuste };
  const lido = (await invoke('ler_config')) ?? {};
  const largura = lido.larguraMonitorBoasVindas;
  if (typeof largura !== 'number') return { ...ajuste };
  return {
    ...ajuste,
    widgetsSugeridos: widgetsVisiveis({
      widgets: lido.widgets,
      tamanho: lido.tamanho,
      larguraMonitorBoasVindas: largura,
    }),
  };
}

type Limites = RespostaDe<'limites_da_sessao'>;

function PassoModo(p: {
  escolhido: ModoBarraWindows | null;
  mudar: (m: ModoBarraWindows) => void;
  semBarra: boolean;
  outrosPaineis: NonNullable<Limites>['outrosPaineis'] | undefined;
}) {
  return (
    <>
      <p>{traduzir('config.boasVindas.pergunta')}</p>
      <OpcoesBarraWindows valor={p.escolhido} mudar={p.mudar} desabilitado={p.semBarra} />
      <p class="nota">
        {p.semBarra
          ? textoSemOutrosPaineis(p.outrosPaineis)
          : traduzir('config.boasVindas.nota', { produto: nomeProduto })}
      </p>
    </>
  );
}

function PassoFormato(p: {
  config: Configuracao;
  salvar: (ajuste: AjusteBoasVindas) => void;
  reserva: NonNullable<Limites>['reservaDaBorda'] | undefined;
}) {
  return (
    <>
      <p>{traduzir('config.boasVindas.previa')}</p>
      <div class="cartao">
        <CampoPosicao valor={p.config.posicao} mudar={(posicao) => p.salvar({ posicao })} reservaDaBorda={p.reserva} />
        <CampoTamanho valor={p.config.tamanho} mudar={(tamanho) => p.salvar({ tamanho })} />
      </div>
    </>
  );
}

function PassoDicas() {
  return (
    <div class="cartao">
      <ItemConfig titulo={traduzir('config.boasVindas.dicaMenu')} />
      <ItemConfig titulo={traduzir('config.boasVindas.dicaOrdem')} />
      <ItemConfig titulo={traduzir('config.boasVindas.dicaPainel')} />
    </div>
  );
}

/** Back, skip (the city only) and go on. */
function RodapeBoasVindas(p: {
  passo: number;
  ocupado: boolean;
  desativado: boolean;
  irPara: (passo: number) => void;
  pular: () => void;
  continuar: () => void;
}) {
  const { passo, ocupado } = p;
  return (
    <footer class="rodape">
      {passo > 0 && (
        <button type="button" disabled={ocupado} onClick={() => p.irPara(passo - 1)}>
          {traduzir('config.boasVindas.voltar')}
        </button>
      )}
      {passo === 2 && (
        <button
          type="button"
          disabled={ocupado}
          onClick={() => {
            p.pular();
            p.irPara(3);
          }}
        >
          {traduzir('config.boasVindas.pular')}
        </button>
      )}
      {/* A button of its own per step: the pointer left resting on it doesn't carry a hover over. */}
      <button type="button" class="principal" key={passo} disabled={p.desativado} onClick={p.continuar}>
        {traduzir(passo === 3 ? 'config.boasVindas.concluir' : 'config.boasVindas.continuar')}
      </button>
    </footer>
  );
}

/** One save at a time, with the failure shown until the next step or save. */
function useSalvarBoasVindas() {
  const [ocupado, setOcupado] = useState(false);
  const [erro, setErro] = useState('');
  const salvar = async (ajuste: AjusteBoasVindas): Promise<boolean> => {
    setOcupado(true);
    setErro('');
    try {
      await invoke('salvar_boas_vindas', { ajustes: await ajustesParaSalvar(ajuste) });
      return true;
    } catch (e) {
      registrarLog('config', 'aviso', `salvar_boas_vindas: ${mensagemDe(e)}`);
      setErro(traduzir('config.erroSalvar', { erro: motivoDeGravacao(e) }));
      return false;
    } finally {
      setOcupado(false);
    }
  };
  return { salvar, ocupado, erro, setErro };
}

export function BoasVindas({ config }: { config: Configuracao }) {
  const respondido = config.consentimentoRespondido === true;
  const [passo, setPasso] = useState(respondido ? 1 : 0);
  const [modo, setModo] = useState<ModoBarraWindows | null>(
    respondido ? ((config.barraWindows as ModoBarraWindows) ?? null) : null,
  );
  const [cidade, setCidade] = useState<CidadeEscolhida | null>(null);
  const { salvar, ocupado, erro, setErro } = useSalvarBoasVindas();
  const titulo = useRef<HTMLHeadingElement>(null);
  const idPasso = useId();
  // With no other panel on screen the question does not apply: the modes are shown, none is asked for.
  const semBarra = useConsulta('barra_windows_presente', {}, 5000).valor === false;
  const limites = useConsulta('limites_da_sessao', {}, 60000).valor;
  const outrosPaineis = limites?.outrosPaineis;

  useEffect(() => {
    titulo.current?.focus();
  }, [passo]);

  // The mode that going on saves, shown chosen: with nothing to act on, things stay as they are.
  const escolhido = modo ?? (semBarra ? 'manter' : null);

  const continuar = async () => {
    if (passo === 0) {
      if (escolhido && (await salvar({ barraWindows: escolhido }))) setPasso(1);
    } else if (passo === 1) {
      setErro('');
      setPasso(2);
    } else if (passo === 2) {
      // Going on without a new choice keeps the city shown, already the saved one.
      if (!cidade || (await salvar({ cidade }))) setPasso(3);
    } else {
      // On success the "config" event brings the finished record and the tabs replace this view.
      await salvar({ concluir: true });
    }
  };

  const desativado = ocupado || (passo === 0 && !escolhido) || (passo === 2 && !cidade && !config.cidade);
  return (
    <main class="config config-boas-vindas">
      <header class="grupo" aria-labelledby={idPasso}>
        <p class="nota" id={idPasso}>
          {traduzir('config.boasVindas.passo', { atual: passo + 1, total: 4 })}
        </p>
        <h1 ref={titulo} tabIndex={-1} aria-describedby={idPasso}>
          {traduzir(titulos[passo], { produto: nomeProduto })}
        </h1>
      </header>
      <fieldset class="boas-vindas-conteudo" disabled={ocupado} aria-labelledby={idPasso}>
        {passo === 0 && (
          <PassoModo escolhido={escolhido} mudar={setModo} semBarra={semBarra} outrosPaineis={outrosPaineis} />
        )}
        {passo === 1 && (
          <PassoFormato config={config} salvar={(ajuste) => void salvar(ajuste)} reserva={limites?.reservaDaBorda} />
        )}
        {passo === 2 && (
          <div class="cartao">
            <EscolherCidade cidade={cidade ?? config.cidade} mudar={setCidade} />
          </div>
        )}
        {passo === 3 && <PassoDicas />}
      </fieldset>
      {erro && (
        <p role="alert" class="erro">
          {erro}
        </p>
      )}
      <RodapeBoasVindas
        passo={passo}
        ocupado={ocupado}
        desativado={desativado}
        irPara={(n) => {
          setErro('');
          setPasso(n);
        }}
        pular={() => setCidade(null)}
        continuar={() => void continuar()}
      />
    </main>
  );
}
