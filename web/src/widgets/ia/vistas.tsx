// The AI usage tiles, panels and the Claude options editor.
import {
  Ladrilho,
  SimboloIA,
  emit,
  invoke,
  mensagemDe,
  pulsoDoRelogio,
  registrarLog,
  type PropsCompacto,
} from '../base';
import {
  classeNivel,
  notaZera,
  pctDaBarra,
  textoPct,
  textosEstado,
  vistaIa,
  type DescritorIa,
  type Janela,
  type UsoIa,
} from './logica';
import { t } from './textos';

/** `ia_uso` with the refresh forced, then every view of the widget reads again. */
export async function atualizarIa(d: DescritorIa): Promise<UsoIa> {
  const r = await invoke('ia_uso', { servico: d.chave, forcar: true, parada: false });
  await emit('conta-conectada', d.id).catch((e: unknown) =>
    registrarLog(d.id, 'aviso', `aviso de atualização não enviado: ${mensagemDe(e)}`),
  );
  return r;
}

export function Medidor({ rotulo, pct }: { rotulo: string; pct: number }) {
  const valor = pctDaBarra(pct);
  return (
    <span
      class={`ia-medidor ${classeNivel(pct)}`}
      role="meter"
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={valor}
      aria-label={rotulo}
    >
      <span class="ia-medidor-cheio" style={{ width: `${valor}%` }} />
    </span>
  );
}

export function Percentual({ janela }: { janela: Janela | null }) {
  return <span class={`ia-pct ${janela ? classeNivel(janela.pct) : ''}`}>{janela ? textoPct(janela.pct) : '—'}</span>;
}

function LinhaLadrilho({
  d,
  nome,
  janela,
  semanal,
  estado,
}: {
  d: DescritorIa;
  nome: string;
  janela: Janela | null;
  semanal: boolean;
  estado: string;
}) {
  const nota = notaZera(janela, semanal);
  return (
    <span class="ia-linha">
      <span class="ia-nome">{nome}</span>
      {janela ? (
        <>
          <Medidor rotulo={`${d.nome}: ${nome}`} pct={janela.pct} />
          <span class="ia-zera">{nota ?? ''}</span>
        </>
      ) : (
        <span class="ia-estado">{estado}</span>
      )}
      <Percentual janela={janela} />
    </span>
  );
}

export function fazerCompacto(d: DescritorIa) {
  return function CompactoIa({ leitura }: PropsCompacto) {
    const agora = pulsoDoRelogio(30_000).getTime();
    const r = (leitura.dados as UsoIa | null) ?? null;
    const v = vistaIa(d, r, agora);
    const { curto } = textosEstado(d, r, leitura.erro !== null, agora);
    return (
      <Ladrilho className={`ia ${d.id}`} icone={<SimboloIA servico={d.marca} tamanho={24} />}>
        <span class="visualmente-oculto">{d.nome}</span>
        <span class="ia-grade">
          <LinhaLadrilho d={d} nome={t('ia.sessao')} janela={v.cinco} semanal={false} estado={curto} />
          <LinhaLadrilho d={d} nome={t('ia.semana')} janela={v.semana} semanal estado={curto} />
        </span>
      </Ladrilho>
    );
  };
}
