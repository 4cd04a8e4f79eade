// The temporizadores family's panel views, loaded when a window first shows one.
import { useEffect, useRef } from 'preact/hooks';
import { Icone, LinhaPainel, SecaoPainel, formatarDuracao, type Opcoes, type PropsOpcoes } from '../base';
import {
  correndo,
  foco,
  mudarTempoFoco,
  passo,
  passosFoco,
  restanteFoco,
  segundosAcima,
  sessoesHoje,
  totalFoco,
  type PassoFoco,
} from './logica';
import { opcoesFoco } from './opcoes';
import { t, tPlural, type ChaveTexto as ChaveWidget } from './textos';
import { useFoco, nomeFoco, nomeDaFase, StatusFoco } from './vistas-foco';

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
