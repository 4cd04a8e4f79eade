// The focus cycle: work sessions with short breaks and a long break after the last one.
import { ControleLadrilho, Icone, Ladrilho, formatarDuracao, nomeDoWidget, pulsoDoContador, useOpcoes } from '../base';
import {
  contagemFoco,
  correndo,
  foco,
  restanteFoco,
  segundosAcima,
  type Fase,
  type OpcoesFoco as TipoOpcoesFoco,
} from './logica';
import { opcoesFoco } from './opcoes';
import { t, tPlural } from './textos';
import { useFimNaBarra } from './vistas';

export const nomeFoco = () => nomeDoWidget({ id: 'foco', nome: 'Foco' });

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

export function StatusFoco({ o, agora }: { o: TipoOpcoesFoco; agora: number }) {
  return (
    <span class="visualmente-oculto" role="status" aria-live="polite">
      {textoStatusFoco(o, agora)}
    </span>
  );
}

export function useFoco() {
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
