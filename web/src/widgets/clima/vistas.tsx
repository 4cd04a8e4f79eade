// The weather tiles: current temperature, details, next hours, next days and the condition in words.
import {
  Icone,
  Ladrilho,
  Reservado,
  formatarHora,
  formatoAtual,
  idiomaAtual,
  nomeMostradoDaCidade,
  useLeitura,
  type Configuracao,
  type Leitura,
  type PropsCompacto,
} from '../base';
import { cidadeDoClima, diaDaSemana, iconeDoSimbolo, leitorClima, textoDoClima, type LeituraClima } from './logica';
import { t } from './textos';
import { IconeTempo } from './vistas-icone';

/** The shared `clima` read, for the views whose own record reads nothing. */
export function useLeituraClima(config: Configuracao): Leitura {
  return useLeitura(leitorClima, config);
}

export const dadosClima = (l: Leitura): LeituraClima | null => (l.dados as LeituraClima | null) ?? null;
export const nomeDaCidadeClima = (config: Configuracao): string =>
  cidadeDoClima(config) ? nomeMostradoDaCidade(config.cidade, idiomaAtual()) : '';
export const graus = (n: number): string => `${n}°`;

export function CompactoClima({ leitura, config }: PropsCompacto) {
  const d = dadosClima(leitura);
  const hoje = d?.dias[0];
  return (
    <Ladrilho
      className="clima"
      icone={<IconeTempo nome={iconeDoSimbolo(d?.simbolo)} tamanho={28} />}
      valor={<Reservado largo={graus(-88)}>{d ? graus(d.temperatura) : '—'}</Reservado>}
      rotulo={
        hoje ? (
          <span aria-label={t('clima.maxMin', { max: hoje.max, min: hoje.min })}>
            ↑ {graus(hoje.max)} ↓ {graus(hoje.min)}
          </span>
        ) : undefined
      }
      invertido
      rotuloSoGrande
      valorAcessivel={d ? t('a11y.graus', { n: d.temperatura }) : t('clima.semDadosCurto')}
      title={nomeDaCidadeClima(config)}
      manterDica
    />
  );
}

function SemDados({ leitura, config }: { leitura: Leitura; config: Configuracao }) {
  return (
    <Ladrilho
      className="cl-sem-dados"
      icone={<IconeTempo nome="nublado" />}
      rotulo={nomeDaCidadeClima(config) || undefined}
      rotuloSoGrande
      valor="—"
      title={leitura.erro ? t('clima.semDadosCurto') : undefined}
    />
  );
}

export function CompactoDetalhes({ config }: PropsCompacto) {
  const leitura = useLeituraClima(config);
  const d = dadosClima(leitura);
  if (!d) return <SemDados leitura={leitura} config={config} />;
  return (
    <Ladrilho className="cl-detalhes" icone={<IconeTempo nome={iconeDoSimbolo(d.simbolo)} />} rotulo={textoDoClima(d)}>
      {graus(d.temperatura)}
      <span class="cl-extra" title={t('clima.umidade')}>
        <Icone nome="gota" tamanho={12} />
        {`${d.umidade}%`}
      </span>
      <span class="cl-extra" title={t('clima.vento')}>
        <Icone nome="vento" tamanho={12} />
        {t('clima.valorVento', { n: d.vento })}
      </span>
    </Ladrilho>
  );
}

export function CompactoHoras({ config }: PropsCompacto) {
  const leitura = useLeituraClima(config);
  const d = dadosClima(leitura);
  if (!d || d.horas.length === 0) return <SemDados leitura={leitura} config={config} />;
  return (
    <Ladrilho className="cl-faixa" title={nomeDaCidadeClima(config)} manterDica>
      {d.horas.slice(0, 5).map((h, i) => (
        <span class="cl-coluna" key={h.quando}>
          <small>{i === 0 ? t('climas.agora') : formatarHora(h.quando)}</small>
          <IconeTempo nome={iconeDoSimbolo(h.simbolo)} tamanho={16} />
          <span>{graus(h.temperatura)}</span>
        </span>
      ))}
    </Ladrilho>
  );
}

export function CompactoSemana({ config }: PropsCompacto) {
  const leitura = useLeituraClima(config);
  const d = dadosClima(leitura);
  if (!d || d.dias.length === 0) return <SemDados leitura={leitura} config={config} />;
  return (
    <Ladrilho className="cl-faixa" title={nomeDaCidadeClima(config)} manterDica>
      {d.dias.slice(0, 5).map((dia, i) => (
        <span class="cl-coluna" key={dia.data}>
          <small>{i === 0 ? t('relogios.hoje') : diaDaSemana(dia.data, formatoAtual())}</small>
          <IconeTempo nome={iconeDoSimbolo(dia.simbolo)} tamanho={16} />
          <span>
            {graus(dia.max)} <span class="cl-fraco">{graus(dia.min)}</span>
          </span>
        </span>
      ))}
    </Ladrilho>
  );
}

export function CompactoTexto({ config }: PropsCompacto) {
  const leitura = useLeituraClima(config);
  const d = dadosClima(leitura);
  if (!d) return <SemDados leitura={leitura} config={config} />;
  return (
    <Ladrilho
      className="cl-texto"
      icone={<IconeTempo nome={iconeDoSimbolo(d.simbolo)} />}
      rotulo={
        <>
          <span class="cl-cidade">{nomeDaCidadeClima(config)}</span>
          <span class="cl-temperatura">{` · ${graus(d.temperatura)}`}</span>
        </>
      }
      valor={textoDoClima(d)}
    />
  );
}
