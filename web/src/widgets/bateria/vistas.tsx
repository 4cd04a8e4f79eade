// The battery in four looks, its panel, and the energy-saver switch.
import {
  Anel,
  BotaoAcao,
  Icone,
  Ladrilho,
  Reservado,
  LadrilhoCarregando,
  LadrilhoSemBateria,
  nomeDoWidget,
  acaoWindows,
  useConsulta,
  type PropsCompacto,
} from '../base';
import { arcoDoMedidor, bateriaFraca, larguraDoNivel, pontosAcesos, situacaoDaBateria, type Bateria } from './logica';
import { t } from './textos';

const periodo = 20_000;

/** The last reply: undefined before the first one, null without a battery; and the last failure. */
export function useBateria(): { b: Bateria | null | undefined; falha: string | null } {
  const { valor, lido, falha } = useConsulta('bateria', {}, periodo);
  return { b: lido ? valor : undefined, falha };
}

const carregando = (falha: string | null) => <LadrilhoCarregando nome="bateria" falha={falha} />;

export function textoDaSituacao(b: Bateria): string {
  const s = situacaoDaBateria(b);
  if (s.chave === 'bateria.horasMinutos') return t(s.chave, { h: s.h, m: s.m });
  if (s.chave === 'bateria.minutos') return t(s.chave, { m: s.m });
  return t(s.chave);
}

/** A 20 × 20 battery: the level, or a lightning bolt while charging. */
export function IconeBateria({ pct, alerta, carregando }: { pct: number; alerta?: boolean; carregando?: boolean }) {
  return (
    <svg
      class={alerta ? 'icone-bateria alerta' : 'icone-bateria'}
      width="20"
      height="20"
      viewBox="0 0 20 20"
      aria-hidden="true"
      focusable="false"
    >
      <rect class="icone-bateria-corpo" x="1.5" y="5.5" width="16" height="9" rx="2" />
      <rect class="icone-bateria-ponta" x="18" y="8" width="1.5" height="4" rx="0.5" />
      {carregando ? (
        <path class="icone-bateria-raio" d="M10.5 6.5 7 10.5h2.5L8.5 13.5 12 9.5H9.5z" />
      ) : (
        <rect class="icone-bateria-nivel" x="3" y="7" width={larguraDoNivel(pct).toFixed(2)} height="6" rx="1" />
      )}
    </svg>
  );
}

const raio = (tamanho: number) => <Icone nome="carregando" tamanho={tamanho} />;

export function CompactoBateria(_: PropsCompacto) {
  const { b, falha } = useBateria();
  if (b === undefined) return carregando(falha);
  if (b === null)
    return (
      <Ladrilho
        className="bateria"
        icone={<Icone nome="plugueEnergia" tamanho={20} />}
        title={t('bateria.semBateriaDica')}
        valor={t('bateria.semBateria')}
      />
    );
  const fraca = bateriaFraca(b);
  const situacao = textoDaSituacao(b);
  return (
    <Ladrilho
      className="bateria"
      icone={<IconeBateria pct={b.pct} alerta={fraca} carregando={b.carregando} />}
      rotulo={situacao}
      title={t('bateria.dica', { pct: b.pct, situacao: situacao.toLowerCase() })}
      valor={
        <Reservado largo="100%" className={fraca ? 'alerta' : undefined}>
          {`${b.pct}%`}
        </Reservado>
      }
    />
  );
}

export function CompactoBateriaAnel(_: PropsCompacto) {
  const { b, falha } = useBateria();
  if (b === undefined) return carregando(falha);
  if (b === null) return <LadrilhoSemBateria />;
  // Wholly in the alert colour when low, never otherwise.
  const alerta = bateriaFraca(b) ? 0 : 101;
  return (
    <Ladrilho className="bateria-quadrado bateria-anel" title={`${b.pct}%`}>
      <span class="bateria-anel-caixa">
        <Anel pct={b.pct} alerta={alerta} tamanho={32} />
        <span class="bateria-anel-centro">{b.carregando ? raio(12) : b.pct}</span>
      </span>
    </Ladrilho>
  );
}

export function CompactoBateriaMedidor(_: PropsCompacto) {
  const { b, falha } = useBateria();
  if (b === undefined) return carregando(falha);
  if (b === null) return <LadrilhoSemBateria />;
  const { traco, total } = arcoDoMedidor(b.pct);
  const arco = 'M4 19 A14 14 0 0 1 32 19';
  return (
    <Ladrilho
      className={bateriaFraca(b) ? 'bateria-quadrado bateria-medidor alerta' : 'bateria-quadrado bateria-medidor'}
      title={`${b.pct}%`}
    >
      <svg width="36" height="24" viewBox="0 0 36 22" aria-hidden="true" focusable="false">
        <path class="bateria-medidor-fundo" d={arco} />
        <path class="bateria-medidor-valor" d={arco} stroke-dasharray={`${traco.toFixed(2)} ${total.toFixed(2)}`} />
        <text x="18" y="20" text-anchor="middle">
          {b.pct}
        </text>
      </svg>
    </Ladrilho>
  );
}

export function CompactoBateriaPontos(_: PropsCompacto) {
  const { b, falha } = useBateria();
  if (b === undefined) return carregando(falha);
  if (b === null) return <LadrilhoSemBateria />;
  const acesos = pontosAcesos(b.pct);
  return (
    <Ladrilho
      className={bateriaFraca(b) ? 'bateria-pontos alerta' : 'bateria-pontos'}
      title={`${b.pct}%`}
      rotulo={b.carregando ? t('bateria.carregando') : `${b.pct}%`}
      rotuloSoGrande
      icone={b.carregando ? raio(12) : undefined}
      valor={
        <span class="bateria-pontos-fila" aria-hidden="true">
          {Array.from({ length: 10 }, (_, i) => (
            <span key={i} class={i < acesos ? 'bateria-ponto aceso' : 'bateria-ponto'} />
          ))}
        </span>
      }
    />
  );
}

export function CompactoEconomia(_: PropsCompacto) {
  const { b, falha } = useBateria();
  if (b === undefined) return <LadrilhoCarregando nome="folha" falha={falha} />;
  const ligada = b?.economia === true;
  return (
    <BotaoAcao
      titulo={t('computador.economia')}
      ativo={ligada}
      className="economia"
      agir={() => acaoWindows('economia')}
    >
      <Ladrilho
        icone={<Icone nome={ligada ? 'folhaCheia' : 'folha'} />}
        rotulo={nomeDoWidget({ id: 'economia', nome: 'Economia de energia' })}
        rotuloSoGrande
        valor={t(ligada ? 'atalhos.ligado' : 'atalhos.desligado')}
      />
    </BotaoAcao>
  );
}
