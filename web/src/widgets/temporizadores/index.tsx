// Countdown timer, stopwatch and focus cycle: tiles with their own controls, panels and menus.
import '../comum.css';
import './estilos.css';
import { useEffect } from 'preact/hooks';
import {
  Anel,
  ControleLadrilho,
  Icone,
  Ladrilho,
  formatarDuracao,
  formatoAtual,
  gravarOpcoesWidget,
  itensAlternarZerar,
  nomeDoWidget,
  opcoesDoWidget,
  pulsoDoContador,
  useOpcoesWidget,
  type Configuracao,
  type DefinicaoWidget,
  type Opcoes,
  type VisoesWidget,
} from '../base';
import { t } from '../textos';
import { salvarSilencioso, useFimNaBarra } from './comum';
import { OpcoesFoco, PainelFoco, CompactoFoco, useAcoesMenuFoco } from './foco';
import {
  correndo,
  cronometro,
  decorrido,
  formatarCronometro,
  linhasVoltas,
  padraoCronometro,
  padraoTemporizador,
  presetsMinutos,
  restanteTemporizador,
  segundosAbaixo,
  temporizador,
  totalTemporizador,
  type OpcoesCronometro,
  type OpcoesTemporizador,
} from './logica';

export function lerTemporizador(o: Opcoes): OpcoesTemporizador {
  const minutos = Number(o.minutos);
  return {
    minutos: Number.isFinite(minutos) && minutos > 0 ? minutos : padraoTemporizador.minutos,
    fimEm: typeof o.fimEm === 'number' ? o.fimEm : null,
    restante: typeof o.restante === 'number' ? o.restante : null,
    acabou: o.acabou === true,
  };
}

export function lerCronometro(o: Opcoes): OpcoesCronometro {
  return {
    inicioEm: typeof o.inicioEm === 'number' ? o.inicioEm : null,
    acumulado: typeof o.acumulado === 'number' ? o.acumulado : 0,
    voltas: Array.isArray(o.voltas) ? o.voltas.filter((v): v is number => typeof v === 'number') : [],
  };
}

const nomeTemporizador = () => nomeDoWidget({ id: 'temporizador', nome: 'Temporizador' });
const nomeCronometro = () => nomeDoWidget({ id: 'cronometro', nome: 'Cronômetro' });

function BotaoAlternar({ correndo: c, alternar }: { correndo: boolean; alternar: () => void }) {
  const rotulo = t(c ? 'foco.parar' : 'foco.comecar');
  return (
    <ControleLadrilho className="midia-alternar" aria-label={rotulo} title={rotulo} onClick={alternar}>
      <Icone nome={c ? 'pausar' : 'tocar'} tamanho={13} />
    </ControleLadrilho>
  );
}

// ---- countdown

function CompactoTemporizador() {
  const { o: bruto, mudar } = useOpcoesWidget('temporizador', padraoTemporizador as unknown as Opcoes);
  const o = lerTemporizador(bruto);
  const ativo = correndo(o);
  const agora = pulsoDoContador(ativo, 1000);
  const resta = restanteTemporizador(o, agora);
  useFimNaBarra(temporizador.fim(o, agora), o.fimEm, mudar);
  const texto = formatarDuracao(segundosAbaixo(resta));
  const alternar = () => salvarSilencioso(mudar(ativo ? temporizador.pausar(o, Date.now()) : temporizador.comecar(o, Date.now())));
  const icone = ativo ? <Anel pct={100 - (resta / totalTemporizador(o)) * 100} alerta={101} /> : <Icone nome="ampulheta" />;
  return (
    <Ladrilho
      className={o.acabou ? 'temporizador acabou' : 'temporizador'}
      icone={icone}
      rotulo={o.acabou ? t('dia.acabou') : nomeTemporizador()}
      rotuloSoGrande={!o.acabou}
      valorAcessivel={o.acabou ? t('dia.acabou') : texto}
      comControles
    >
      <span class="valor">{texto}</span>
      <BotaoAlternar correndo={ativo} alternar={alternar} />
    </Ladrilho>
  );
}

function PainelTemporizador() {
  const { o: bruto, mudar, pronto } = useOpcoesWidget('temporizador', padraoTemporizador as unknown as Opcoes);
  const o = lerTemporizador(bruto);
  const ativo = correndo(o);
  const agora = pulsoDoContador(ativo, 1000);
  const resta = restanteTemporizador(o, agora);
  const total = totalTemporizador(o);
  useFimNaBarra(temporizador.fim(o, agora), o.fimEm, mudar);

  // Showing the panel is seeing the finish.
  useEffect(() => {
    if (pronto && o.acabou) salvarSilencioso(mudar(temporizador.visto()));
  }, [pronto, o.acabou]);

  const principal = ativo ? 'foco.parar' : o.restante != null && resta < total ? 'foco.continuar' : 'foco.comecar';
  return (
    <div class="temporizador-painel">
      <div class="widget-cartao">
        <div class="temporizador-anel">
          <Anel pct={ativo || o.restante != null ? 100 - (resta / total) * 100 : 0} alerta={101} tamanho={120} />
          <span class="temporizador-tempo">{formatarDuracao(segundosAbaixo(resta))}</span>
        </div>
        <div class="widget-botoes">
          <button
            type="button"
            class="widget-botao-texto primario"
            onClick={() => salvarSilencioso(mudar(ativo ? temporizador.pausar(o, Date.now()) : temporizador.comecar(o, Date.now())))}
          >
            {t(principal)}
          </button>
          <button
            type="button"
            class="widget-botao-texto"
            disabled={!ativo && resta === total}
            onClick={() => salvarSilencioso(mudar(temporizador.zerar()))}
          >
            {t('foco.zerar')}
          </button>
        </div>
        <div class="presets" role="group" aria-label={t('dia.duracao')}>
          {presetsMinutos.map((n) => (
            <button
              key={n}
              type="button"
              class={n === o.minutos ? 'pilula ativa' : 'pilula'}
              aria-pressed={n === o.minutos}
              disabled={ativo}
              onClick={() => salvarSilencioso(mudar(temporizador.escolher(n)))}
            >
              {t('foco.min', { n })}
            </button>
          ))}
        </div>
      </div>
    </div>
  );
}

function useAcoesMenuTemporizador(config: Configuracao, w: DefinicaoWidget) {
  const o = lerTemporizador(opcoesDoWidget(w, config));
  return itensAlternarZerar({
    correndo: correndo(o),
    comecar: () => gravarOpcoesWidget(w.id, temporizador.comecar(o, Date.now())),
    parar: () => gravarOpcoesWidget(w.id, temporizador.pausar(o, Date.now())),
    zerar: () => gravarOpcoesWidget(w.id, temporizador.zerar()),
  });
}

// ---- stopwatch

function CompactoCronometro() {
  const { o: bruto, mudar } = useOpcoesWidget('cronometro', padraoCronometro as unknown as Opcoes);
  const o = lerCronometro(bruto);
  const ativo = correndo(o);
  const agora = pulsoDoContador(ativo, 1000);
  const texto = formatarDuracao(segundosAbaixo(decorrido(o, agora)));
  const alternar = () => salvarSilencioso(mudar(ativo ? cronometro.pausar(o, Date.now()) : cronometro.comecar(o, Date.now())));
  return (
    <Ladrilho className="cronometro" icone={<Icone nome="cronometro" />} rotulo={nomeCronometro()} rotuloSoGrande valorAcessivel={texto} comControles>
      <span class="valor">{texto}</span>
      <BotaoAlternar correndo={ativo} alternar={alternar} />
    </Ladrilho>
  );
}

function PainelCronometro() {
  const { o: bruto, mudar } = useOpcoesWidget('cronometro', padraoCronometro as unknown as Opcoes);
  const o = lerCronometro(bruto);
  const ativo = correndo(o);
  const agora = pulsoDoContador(ativo, 100);
  const ms = decorrido(o, agora);
  const locale = formatoAtual();
  const duracao = (s: number) => formatarDuracao(s);
  const principal = ativo ? 'foco.parar' : o.acumulado > 0 ? 'foco.continuar' : 'foco.comecar';
  const voltas = linhasVoltas(o.voltas);
  return (
    <div class="cronometro-painel">
      <div class="widget-cartao">
        <div class="cronometro-grande">{formatarCronometro(ms, locale, duracao)}</div>
        <div class="widget-botoes">
          <button
            type="button"
            class="widget-botao-texto primario"
            onClick={() => salvarSilencioso(mudar(ativo ? cronometro.pausar(o, Date.now()) : cronometro.comecar(o, Date.now())))}
          >
            {t(principal)}
          </button>
          <button type="button" class="widget-botao-texto" disabled={!ativo && o.acumulado === 0} onClick={() => salvarSilencioso(mudar(cronometro.zerar()))}>
            {t('foco.zerar')}
          </button>
          {ativo && (
            <button type="button" class="widget-botao-texto" onClick={() => salvarSilencioso(mudar(cronometro.volta(o, ms)))}>
              {t('dia.volta')}
            </button>
          )}
        </div>
      </div>
      {voltas.length > 0 && (
        <ol class="voltas" reversed>
          {voltas.map((v) => (
            <li key={v.n}>
              <span>{t('dia.voltaN', { n: v.n })}</span>
              <span class="fraco">{formatarCronometro(v.parcial, locale, duracao)}</span>
              <b>{formatarCronometro(v.total, locale, duracao)}</b>
            </li>
          ))}
        </ol>
      )}
    </div>
  );
}

function useAcoesMenuCronometro(config: Configuracao, w: DefinicaoWidget) {
  const o = lerCronometro(opcoesDoWidget(w, config));
  return itensAlternarZerar({
    correndo: correndo(o),
    comecar: () => gravarOpcoesWidget(w.id, cronometro.comecar(o, Date.now())),
    parar: () => gravarOpcoesWidget(w.id, cronometro.pausar(o, Date.now())),
    zerar: () => gravarOpcoesWidget(w.id, cronometro.zerar()),
  });
}

export const visoes: VisoesWidget[] = [
  {
    id: 'temporizador',
    opcoesPadrao: { ...padraoTemporizador },
    Compacto: CompactoTemporizador,
    Painel: PainelTemporizador,
    useAcoesMenu: useAcoesMenuTemporizador,
    tamanhoPainel: { largura: 300, altura: 330 },
    painelNoLadrilho: true,
  },
  {
    id: 'cronometro',
    opcoesPadrao: { ...padraoCronometro },
    Compacto: CompactoCronometro,
    Painel: PainelCronometro,
    useAcoesMenu: useAcoesMenuCronometro,
    tamanhoPainel: { largura: 300, altura: 360 },
    painelNoLadrilho: true,
  },
  {
    id: 'foco',
    opcoesPadrao: {
      foco: 25, pausa: 5, longa: 15, cada: 4, feitas: 0, hoje: 0, dia: '', fase: 'foco', fimEm: null, restante: null, acabou: false,
    },
    Compacto: CompactoFoco,
    Painel: PainelFoco,
    Opcoes: OpcoesFoco,
    useAcoesMenu: useAcoesMenuFoco,
    tamanhoPainel: { largura: 340, altura: 430 },
    semCabecalho: true,
    painelNoLadrilho: true,
  },
];
