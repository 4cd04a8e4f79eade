// The weather panels: the full forecast (with its own header), the hours list and the days list.
import { useState } from 'preact/hooks';
import {
  CabecalhoPainel,
  Icone,
  LinhaPainel,
  SecaoPainel,
  formatarHora,
  formatarSoHora,
  formatoAtual,
  recarregarWidget,
  registrarFalha,
  type Configuracao,
  type Leitura,
  type PropsPainel,
} from '../base';
import {
  descricaoDoSimbolo,
  diaDaSemana,
  faixaDaBarra,
  iconeDoSimbolo,
  leitorClima,
  textoDoClima,
  type DiaClima,
} from './logica';
import { abrirCidade } from './menu';
import { t } from './textos';
import { IconeTempo } from './vistas-icone';
import { graus, dadosClima, nomeDaCidadeClima, useLeituraClima } from './vistas';

function Fonte() {
  return <p class="cl-fonte">{t('clima.fonte')}</p>;
}

function Dias({ dias }: { dias: DiaClima[] }) {
  const menor = Math.min(...dias.map((d) => d.min));
  const maior = Math.max(...dias.map((d) => d.max));
  return (
    <div class="cl-dias">
      {dias.map((d) => {
        const f = faixaDaBarra(d.min, d.max, menor, maior);
        return (
          <div class="cl-dia" key={d.data}>
            <span class="cl-dia-nome">{diaDaSemana(d.data, formatoAtual())}</span>
            <IconeTempo
              nome={iconeDoSimbolo(d.simbolo)}
              tamanho={22}
              titulo={descricaoDoSimbolo(d.simbolo) || undefined}
            />
            <span class="cl-min">{graus(d.min)}</span>
            <span class="cl-barra">
              <span
                class="cl-barra-cheia cl-barra-dia"
                style={{ '--cl-inicio': `${f.inicio}%`, width: `${f.largura}%` }}
              />
            </span>
            <span class="cl-max">{graus(d.max)}</span>
          </div>
        );
      })}
    </div>
  );
}

/** A read that failed with nothing kept: why, what to check and a retry, where the forecast would be. */
function SemDados({ leitura }: { leitura: Leitura }) {
  return (
    <div class="cl-vazio">
      <IconeTempo nome="nublado" tamanho={48} />
      <strong>{t('clima.semDadosCurto')}</strong>
      <p>{t('clima.dicaSemDados')}</p>
      <button
        type="button"
        class="painel-botao painel-botao-primario"
        disabled={leitura.carregando}
        onClick={() => leitura.tentarDeNovo()}
      >
        {t('clima.tentarDeNovo')}
      </button>
    </div>
  );
}

type DadosClima = NonNullable<ReturnType<typeof dadosClima>>;

/** Refresh now, and choose the city. */
function AcoesDoCabecalho({ desativado, atualizar }: { desativado: boolean; atualizar: () => void }) {
  const rotuloAtualizar = t('menu.widget.atualizar');
  const rotuloCidade = t('menu.widget.cidade');
  return (
    <>
      <button
        type="button"
        class="painel-botao painel-botao-sutil cl-atualizar"
        aria-label={rotuloAtualizar}
        title={rotuloAtualizar}
        disabled={desativado}
        onClick={atualizar}
      >
        <Icone nome="recomecar" />
      </button>
      <button
        type="button"
        class="painel-botao painel-botao-sutil cl-cidade"
        aria-label={rotuloCidade}
        title={rotuloCidade}
        onClick={abrirCidade}
      >
        <Icone nome="globo" />
      </button>
    </>
  );
}

function Horas({ horas }: { horas: DadosClima['horas'] }) {
  return (
    <div class="cl-horas">
      {horas.map((h) => {
        const chance = h.chanceChuva === undefined ? null : Math.round(h.chanceChuva);
        return (
          <div class="cl-hora" key={h.quando}>
            <small>{formatarSoHora(h.quando)}</small>
            <IconeTempo
              nome={iconeDoSimbolo(h.simbolo)}
              tamanho={22}
              titulo={descricaoDoSimbolo(h.simbolo) || undefined}
            />
            <span>{graus(h.temperatura)}</span>
            {chance !== null && (
              <small class={chance > 20 ? 'cl-chance' : undefined} aria-label={t('clima.chanceChuva', { n: chance })}>
                {`${chance}%`}
              </small>
            )}
          </div>
        );
      })}
    </div>
  );
}

/** Now, the next 12 hours, the next days and the local conditions. */
function Previsao({ d }: { d: DadosClima }) {
  const proximos = d.dias.slice(1, 6);
  return (
    <div class="cl-previsao">
      <div class="cl-agora">
        <IconeTempo nome={iconeDoSimbolo(d.simbolo)} tamanho={48} />
        <span class="cl-temperatura">{graus(d.temperatura)}</span>
        <span class="cl-condicao">{textoDoClima(d)}</span>
        {d.dias.length > 0 && (
          <span class="cl-maxmin">{t('clima.maxMin', { max: d.dias[0].max, min: d.dias[0].min })}</span>
        )}
      </div>
      {d.horas.length > 0 && (
        <SecaoPainel titulo={t('clima.proximas12Horas')} className="cl-secao-horas">
          <Horas horas={d.horas} />
        </SecaoPainel>
      )}
      {proximos.length > 0 && (
        <SecaoPainel titulo={t('clima.proximosDias')} className="cl-secao-dias">
          <Dias dias={proximos} />
        </SecaoPainel>
      )}
      <SecaoPainel titulo={t('clima.medidas')} className="cl-secao-medidas">
        <LinhaPainel icone={<Icone nome="gota" />} titulo={t('clima.umidade')} valor={`${d.umidade}%`} />
        <LinhaPainel
          icone={<Icone nome="vento" />}
          titulo={t('clima.vento')}
          valor={t('clima.valorVento', { n: d.vento })}
        />
        <LinhaPainel
          icone={<IconeTempo nome="chuva" tamanho={16} />}
          titulo={t('clima.chuvaHora')}
          valor={d.chuva === null ? '—' : milimetros(d.chuva)}
        />
      </SecaoPainel>
    </div>
  );
}

/** The full forecast: now, the next 12 hours, the next days and the local conditions. */
export function PainelClima({ leitura, config }: { leitura: Leitura; config: Configuracao }) {
  const [atualizando, setAtualizando] = useState(false);
  const d = dadosClima(leitura);
  const atualizar = () => {
    setAtualizando(true);
    recarregarWidget(leitorClima, config)
      .catch(registrarFalha('clima', 'atualizar agora'))
      .finally(() => setAtualizando(false));
  };
  return (
    <div class="cl-painel">
      <CabecalhoPainel
        titulo={nomeDaCidadeClima(config)}
        contexto={d ? textoDoClima(d) : undefined}
        icone={<Icone nome="poucasNuvensDia" />}
        acoes={<AcoesDoCabecalho desativado={leitura.carregando || atualizando} atualizar={atualizar} />}
      />
      {d ? (
        <Previsao d={d} />
      ) : leitura.erro ? (
        <SemDados leitura={leitura} />
      ) : (
        <p class="cl-carregando">{t('comum.carregando')}</p>
      )}
      <footer class="cl-rodape">
        {d && (leitura.antigo || leitura.erro) && leitura.atualizadoEm !== null && (
          <p class="cl-atualizado">{t('clima.atualizadoAs', { hora: formatarHora(leitura.atualizadoEm) })}</p>
        )}
        <Fonte />
      </footer>
    </div>
  );
}

/** The forecast panel of a view whose own record reads nothing. */
export function PainelClimaCompartilhado({ config }: PropsPainel) {
  const leitura = useLeituraClima(config);
  return <PainelClima leitura={leitura} config={config} />;
}

export function PainelHoras({ config }: PropsPainel) {
  const leitura = useLeituraClima(config);
  const d = dadosClima(leitura);
  return (
    <div class="cl-painel-lista">
      <h2 class="cl-cidade-titulo">{nomeDaCidadeClima(config)}</h2>
      {d && d.horas.length > 0 ? (
        <ul class="lista cl-lista">
          {d.horas.map((h) => (
            <li key={h.quando}>
              <span class="cl-quando">{formatarHora(h.quando)}</span>
              <IconeTempo nome={iconeDoSimbolo(h.simbolo)} titulo={descricaoDoSimbolo(h.simbolo) || undefined} />
              <span class="cl-chuva">{h.chuva !== null && h.chuva > 0 ? milimetros(h.chuva) : ''}</span>
              <span class="cl-temp">{graus(h.temperatura)}</span>
            </li>
          ))}
        </ul>
      ) : leitura.erro ? (
        <SemDados leitura={leitura} />
      ) : (
        <p class="cl-carregando">{t('comum.carregando')}</p>
      )}
      <Fonte />
    </div>
  );
}

export function PainelSemana({ config }: PropsPainel) {
  const leitura = useLeituraClima(config);
  const d = dadosClima(leitura);
  const dias = d?.dias ?? [];
  const menor = Math.min(...dias.map((x) => x.min));
  const maior = Math.max(...dias.map((x) => x.max));
  const span = Math.max(1, maior - menor);
  return (
    <div class="cl-painel-lista">
      <h2 class="cl-cidade-titulo">{nomeDaCidadeClima(config)}</h2>
      {dias.length > 0 ? (
        <ul class="lista cl-lista">
          {dias.map((x, i) => (
            <li key={x.data}>
              <span class="cl-quando">{i === 0 ? t('relogios.hoje') : diaDaSemana(x.data, formatoAtual())}</span>
              <IconeTempo nome={iconeDoSimbolo(x.simbolo)} titulo={descricaoDoSimbolo(x.simbolo) || undefined} />
              <span class="cl-barra">
                <span
                  class="cl-barra-cheia"
                  style={{ left: `${((x.min - menor) / span) * 100}%`, right: `${((maior - x.max) / span) * 100}%` }}
                />
              </span>
              <span class="cl-temp">
                {graus(x.max)} <span class="cl-fraco">{graus(x.min)}</span>
              </span>
            </li>
          ))}
        </ul>
      ) : leitura.erro ? (
        <SemDados leitura={leitura} />
      ) : (
        <p class="cl-carregando">{t('comum.carregando')}</p>
      )}
      <Fonte />
    </div>
  );
}

export function milimetros(n: number): string {
  return t('clima.valorChuva', { n: new Intl.NumberFormat(formatoAtual(), { maximumFractionDigits: 1 }).format(n) });
}
