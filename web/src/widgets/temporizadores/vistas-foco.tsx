// The focus cycle: work sessions with short breaks and a long break after the last one.
import { useEffect, useRef } from 'preact/hooks';
import {
  ControleLadrilho,
  Icone,
  Ladrilho,
  LinhaPainel,
  SecaoPainel,
  formatarDuracao,
  nomeDoWidget,
  pulsoDoContador,
  useOpcoes,
  type Opcoes,
  type PropsOpcoes,
} from '../base';
import { useFimNaBarra } from './vistas';
import {
  contagemFoco,
  correndo,
  foco,
  mudarTempoFoco,
  passo,
  passosFoco,
  restanteFoco,
  segundosAcima,
  sessoesHoje,
  totalFoco,
  type Fase,
  type OpcoesFoco as TipoOpcoesFoco,
  type PassoFoco,
} from './logica';
import { opcoesFoco } from './opcoes';
import { t, tPlural, type ChaveTexto as ChaveWidget } from './textos';

const nomeFoco = () => nomeDoWidget({ id: 'foco', nome: 'Foco' });

export function nomeDaFase(fase: Fase): string {
  return fase === 'foco' ? nomeFoco() : t(fase === 'pausa' ? 'foco.pausa' : 'foco.longa');
}

/** Phase text of the tile: the call to the next phase once finished, else the phase's name. */
export function textoDaFase(o: TipoOpcoesFoco): string {
  if (o.acabou) return t(o.fase === 'foco' ? 'foco.hora.foco' : 'foco.hora.pausa');
  return nomeDaFase(o.fase);
}

export function textoStatusFoco(o: TipoOpcoesFoco, agora: number): string {
  if (o.acabou) return textoDaFase(o);
  const fase = nomeDaFase(o.fase);
  const nome = correndo(o)
    ? t('a11y.focoCorrendo', { fase })
    : o.restante == null
      ? t('a11y.focoPronto', { fase })
      : t('a11y.focoPausado', { fase });
  const minutos = Math.ceil(restanteFoco(o, agora) / 60_000);
  return t('a11y.nomeValor', { nome, valor: tPlural('a11y.minutosRestantes', minutos) });
}

function StatusFoco({ o, agora }: { o: TipoOpcoesFoco; agora: number }) {
  return (
    <span class="visualmente-oculto" role="status" aria-live="polite">
      {textoStatusFoco(o, agora)}
    </span>
  );
}

function useFoco() {
  const { o, mudar, pronto } = useOpcoes(opcoesFoco);
  const ativo = correndo(o);
  const agora = pulsoDoContador(ativo, 1000);
  // Foco saves its whole normalised options with each change.
  const escrever = (m: Partial<TipoOpcoesFoco>) => mudar({ ...o, ...m }, { silencioso: true });
  useFimNaBarra(foco.fim(o, agora), o.fimEm, escrever);
  const alternar = () => escrever(ativo ? foco.pausar(o, Date.now()) : foco.comecar(o, Date.now()));
  return { o, ativo, agora, escrever, alternar, pronto };
}

export function CompactoFoco() {
  const { o, ativo, agora, escrever, alternar } = useFoco();
  const tempo = formatarDuracao(segundosAcima(restanteFoco(o, agora)));
  const fase = textoDaFase(o);
  const c = contagemFoco(o);
  const classes = ['foco'];
  if (ativo) classes.push('correndo');
  if (o.fase !== 'foco') classes.push('em-pausa');
  if (o.acabou) classes.push('acabou');
  const rotuloTocar = t(ativo ? 'foco.parar' : 'foco.comecar');
  return (
    <Ladrilho
      className={classes.join(' ')}
      icone={<Icone nome="foco" />}
      rotulo={
        <>
          <span class="foco-fase">{fase}</span>{' '}
          <span class="foco-contagem" aria-label={tPlural('foco.ciclo', o.cada, { n: c, total: o.cada })}>
            {c}/{o.cada}
          </span>
        </>
      }
      valorAcessivel={o.fase === 'foco' && !o.acabou ? tempo : t('a11y.nomeValor', { nome: fase, valor: tempo })}
      comControles
    >
      <span class="foco-tempo">{tempo}</span>
      <ControleLadrilho
        className="foco-pular"
        aria-label={t('foco.pular')}
        title={t('foco.pularDica')}
        onClick={() => escrever(foco.pular(o, Date.now()))}
      >
        <Icone nome="proxima" tamanho={13} />
      </ControleLadrilho>
      <ControleLadrilho className="foco-tocar" aria-label={rotuloTocar} title={rotuloTocar} onClick={alternar}>
        <Icone nome={ativo ? 'pausar' : 'tocar'} tamanho={13} />
      </ControleLadrilho>
      <StatusFoco o={o} agora={agora} />
    </Ladrilho>
  );
}

export function PainelFoco() {
  const { o, ativo, agora, escrever, alternar, pronto } = useFoco();
  const escreverRef = useRef(escrever);
  escreverRef.current = escrever;
  // Showing the panel is seeing the finish.
  useEffect(() => {
    if (pronto && o.acabou) void escreverRef.current(foco.visto());
  }, [pronto, o.acabou]);
  const resta = restanteFoco(o, agora);
  const principal = ativo ? 'foco.parar' : resta < totalFoco(o) ? 'foco.continuar' : 'foco.comecar';
  const zerar = t('menu.widget.zerarCiclo');
  return (
    <div class={['foco-painel', ativo ? 'correndo' : '', o.fase !== 'foco' ? 'em-pausa' : ''].join(' ').trim()}>
      <header class="painel-cabecalho foco-cabecalho">
        <Icone nome="foco" tamanho={20} />
        <h1>{nomeFoco()}</h1>
        <span class="fraco">{nomeDaFase(o.fase)}</span>
      </header>
      <div class="widget-cartao">
        <div class="foco-tempo-principal">{formatarDuracao(segundosAcima(resta))}</div>
        <StatusFoco o={o} agora={agora} />
        <div class="fraco">{t('foco.resumo', { pausa: o.pausa, longa: o.longa, cada: o.cada })}</div>
        <div class="widget-botoes">
          <button type="button" class="widget-botao-texto primario" onClick={alternar}>
            {t(principal)}
          </button>
          <button
            type="button"
            class="widget-botao-texto"
            title={t('foco.pularDica')}
            onClick={() => escrever(foco.pular(o, Date.now()))}
          >
            {t('foco.pular')}
          </button>
          <button
            type="button"
            class="widget-redondo"
            aria-label={zerar}
            title={zerar}
            onClick={() => escrever(foco.zerarCiclo())}
          >
            <Icone nome="recomecar" />
          </button>
        </div>
        <small class="fraco">{t('foco.hoje', { n: sessoesHoje(o, agora) })}</small>
      </div>
      <OpcoesFoco opcoes={o as unknown as Opcoes} config={{}} mudar={(novas) => escrever(novas)} />
    </div>
  );
}

const titulos: Record<PassoFoco['chave'], [ChaveWidget, ChaveWidget]> = {
  foco: ['foco.minutosFoco', 'foco.focoDica'],
  pausa: ['foco.minutosPausa', 'foco.pausaDica'],
  longa: ['foco.minutosLonga', 'foco.longaDica'],
  cada: ['foco.cada', 'foco.cadaDica'],
};

function PassoNumerico(props: {
  titulo: string;
  dica: string;
  subtitulo: string;
  valor: number;
  passo: PassoFoco;
  desligado: boolean;
  mudar: (v: number) => void;
}) {
  const { titulo, dica, subtitulo, valor, passo: p, desligado, mudar } = props;
  return (
    <LinhaPainel
      className="passo-numerico"
      titulo={titulo}
      subtitulo={<span aria-live="polite">{subtitulo}</span>}
      valor={
        <span class="passo-botoes" title={dica}>
          <button
            type="button"
            class="widget-redondo"
            aria-label={t('foco.diminuir', { nome: titulo })}
            disabled={desligado || valor <= p.minimo}
            onClick={() => mudar(passo(valor, p, -1))}
          >
            −
          </button>
          <button
            type="button"
            class="widget-redondo"
            aria-label={t('foco.aumentar', { nome: titulo })}
            disabled={desligado || valor >= p.maximo}
            onClick={() => mudar(passo(valor, p, 1))}
          >
            +
          </button>
        </span>
      }
    />
  );
}

export function OpcoesFoco({ opcoes, mudar }: PropsOpcoes) {
  const o = opcoesFoco.ler(opcoes);
  const ativo = correndo(o);
  return (
    <SecaoPainel titulo={t('foco.tempos')} className="foco-opcoes">
      {passosFoco.map((p) => {
        const [titulo, dica] = titulos[p.chave];
        const valor = o[p.chave];
        return (
          <PassoNumerico
            key={p.chave}
            titulo={t(titulo)}
            dica={t(dica)}
            subtitulo={p.chave === 'cada' ? tPlural('foco.sessoes', valor) : t('foco.min', { n: valor })}
            valor={valor}
            passo={p}
            desligado={p.desligadoCorrendo && ativo}
            mudar={(v) => mudar({ ...o, ...mudarTempoFoco(o, p.chave, v) })}
          />
        );
      })}
    </SecaoPainel>
  );
}
