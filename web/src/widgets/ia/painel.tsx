// The ia family's panel views, loaded when a window first shows one.
import { useEffect, useRef, useState } from 'preact/hooks';
import {
  BotaoPainel,
  CabecalhoPainel,
  LinhaPainel,
  SecaoPainel,
  SimboloIA,
  emit,
  formatarHora,
  invoke,
  mensagemDe,
  pulsoDoRelogio,
  registrarLog,
  type PropsPainel,
} from '../base';
import {
  graficoSemana,
  janelaVigente,
  numeroExtra,
  textoDesde,
  textoPct,
  textoStatus,
  textoZera,
  textosEstado,
  vistaIa,
  type DescritorIa,
  type Janela,
  type UsoIa,
} from './logica';
import { t } from './textos';
import { GraficoSemana } from './painel-grafico';
import { Medidor, Percentual, atualizarIa } from './vistas';

function LinhaUso({
  titulo,
  janela,
  estado,
  agora,
}: {
  titulo: string;
  janela: Janela | null;
  estado: string;
  agora: number;
}) {
  return (
    <LinhaPainel
      className="ia-linha-painel"
      titulo={titulo}
      subtitulo={janela ? (janela.zeraEm !== null ? textoZera(janela.zeraEm, agora) : undefined) : estado}
      valor={
        <span class="ia-valor">
          {janela && <Medidor rotulo={titulo} pct={janela.pct} />}
          <Percentual janela={janela} />
        </span>
      }
    />
  );
}

// Shown before the first reply too, for either service: the plan row says "—" until one comes.
function Assinatura({ r, temLeitura }: { r: UsoIa | null | undefined; temLeitura: boolean }) {
  const a = r?.claudeAssinatura;
  const x = r?.claudeExtra;
  const usoExtra = a?.usoExtra ?? x?.ligado ?? null;
  const linhas: [string, string][] = [];
  if (a?.status != null) linhas.push([t('ia.status'), textoStatus(a.status)]);
  if (a?.desde != null) linhas.push([t('ia.desde'), textoDesde(a.desde)]);
  if (usoExtra !== null) linhas.push([t('ia.usoExtra'), usoExtra ? t('ia.ligado') : t('ia.desligado')]);
  if (x?.limite != null) linhas.push([t('ia.limiteExtra'), numeroExtra(x.limite)]);
  if (x?.usado != null) linhas.push([t('ia.usadoExtra'), numeroExtra(x.usado)]);
  if (x?.pct != null) linhas.push([t('ia.usoExtraPct'), textoPct(x.pct)]);
  if (linhas.length === 0 && temLeitura) return null;
  return (
    <SecaoPainel titulo={t('ia.assinatura')}>
      {linhas.length === 0 && <LinhaPainel titulo={t('ia.plano')} valor={r?.claudePlano ?? '—'} />}
      {linhas.map(([titulo, valor]) => (
        <LinhaPainel key={titulo} titulo={titulo} valor={valor} />
      ))}
    </SecaoPainel>
  );
}

function CartaoConectar({
  d,
  desligado,
  ligar,
  ocupado,
}: {
  d: DescritorIa;
  desligado: boolean;
  ligar: () => void;
  ocupado: boolean;
}) {
  const [passos, setPassos] = useState(false);
  const chaves = desligado
    ? (['ia.claudePasso1', 'ia.claudePasso2', 'ia.claudePasso3'] as const)
    : (['ia.claudeLoginPasso1', 'ia.claudeLoginPasso2', 'ia.claudeLoginPasso3'] as const);
  return (
    <section class="cartao ia-conectar">
      <h2>{t('ia.conectarTitulo', { servico: d.nomeCompleto })}</h2>
      <p>{desligado ? t('ia.claudeDesligado') : t('ia.claudeAusente')}</p>
      <div class="ia-botoes">
        {desligado && (
          <button type="button" class="painel-botao painel-botao-primario" disabled={ocupado} onClick={ligar}>
            {t('ia.ligar')}
          </button>
        )}
        <BotaoPainel tipo="sutil" aria-expanded={passos} onClick={() => setPassos((p) => !p)}>
          {t('ia.comoConectar')}
        </BotaoPainel>
      </div>
      {passos && (
        <ol class="ia-passos">
          {chaves.map((k) => (
            <li key={k}>{t(k)}</li>
          ))}
        </ol>
      )}
    </section>
  );
}

/**
 * The panel's copy of the usage: the engine's reading, replaced by a refresh; what failed last, and
 * whether a refresh or switching the reading on is under way.
 */
function useRespostaIa(d: DescritorIa, leitura: PropsPainel['leitura']) {
  const [resposta, setResposta] = useState<UsoIa | null>((leitura.dados as UsoIa | null) ?? null);
  const [erro, setErro] = useState<'leitura' | 'ligar' | null>(null);
  // Why the last refresh failed, until the next one.
  const [motivo, setMotivo] = useState<string | null>(null);
  const [ocupado, setOcupado] = useState(false);
  const [atualizando, setAtualizando] = useState(false);

  // The engine's data replaces the panel's own copy whenever it changes.
  useEffect(() => {
    if (leitura.dados) {
      setResposta(leitura.dados as UsoIa);
      setErro(null);
      setMotivo(null);
    }
  }, [leitura.dados]);

  const atualizar = async () => {
    setOcupado(true);
    setAtualizando(true);
    try {
      setResposta(await atualizarIa(d));
      setErro(null);
      setMotivo(null);
    } catch (e) {
      registrarLog(d.id, 'aviso', `atualizar falhou: ${mensagemDe(e)}`);
      setErro('leitura');
      setMotivo(mensagemDe(e));
    } finally {
      setOcupado(false);
      setAtualizando(false);
    }
  };
  const ligar = async () => {
    setOcupado(true);
    try {
      await invoke('ia_claude_ligar');
    } catch (e) {
      registrarLog(d.id, 'aviso', `ligar falhou: ${mensagemDe(e)}`);
      setErro('ligar');
      setOcupado(false);
      return;
    }
    setOcupado(false);
    await atualizar();
  };
  return { resposta, erro, motivo, ocupado, atualizando, atualizar, ligar };
}

/** When the back-off ends, every view reads again (once per back-off). */
function useFimDaEspera(d: DescritorIa, tentarEm: number | null): void {
  const avisado = useRef<number | null>(null);
  useEffect(() => {
    if (tentarEm === null || avisado.current === tentarEm) return;
    const timer = setTimeout(
      () => {
        avisado.current = tentarEm;
        emit('conta-conectada', d.id).catch((e: unknown) =>
          registrarLog(d.id, 'aviso', `aviso do fim da espera: ${mensagemDe(e)}`),
        );
      },
      Math.max(0, tentarEm - Date.now()),
    );
    return () => clearTimeout(timer);
  }, [d, tentarEm]);
}

/** Each model's own windows, where the service reports them. */
function ModelosIa({ modelos, agora }: { modelos: NonNullable<UsoIa['claudeModelos']>; agora: number }) {
  return (
    <>
      {modelos.map((m) => {
        const cinco = janelaVigente(m.cincoHoras, agora);
        const semana = janelaVigente(m.semana, agora);
        return (
          <SecaoPainel key={m.nome} titulo={m.nome}>
            {cinco && <LinhaUso titulo={t('ia.sessao')} janela={cinco} estado="" agora={agora} />}
            {semana && <LinhaUso titulo={t('ia.semana')} janela={semana} estado="" agora={agora} />}
          </SecaoPainel>
        );
      })}
    </>
  );
}

export function fazerPainel(d: DescritorIa) {
  return function PainelIa({ leitura }: PropsPainel) {
    const agora = pulsoDoRelogio(30_000).getTime();
    const { resposta: r, erro, motivo, ocupado, atualizando, atualizar, ligar } = useRespostaIa(d, leitura);
    const tentarEm = d.chave === 'claude' ? (r?.claudeTentarEm ?? null) : null;
    useFimDaEspera(d, tentarEm);

    const v = vistaIa(d, r, agora);
    const claude = d.chave === 'claude';
    const estado = textosEstado(d, r, erro === 'leitura' || leitura.erro !== null, agora);
    const conectar =
      claude && !v.limites && r?.claudeSemCredencial && (v.motivo === 'desligado' || v.motivo === 'ausente');
    const esperando = tentarEm !== null && tentarEm > agora;
    return (
      <div class={`ia-painel ${d.id}`}>
        <CabecalhoPainel
          titulo={d.nome}
          icone={<SimboloIA servico={d.marca} tamanho={20} />}
          contexto={claude ? (r?.claudePlano ?? undefined) : undefined}
        />
        <div class="ia-corpo">
          <SecaoPainel titulo={t('ia.uso')}>
            <LinhaUso
              titulo={v.cinco ? t('ia.sessaoCincoHoras') : t('ia.sessao')}
              janela={v.cinco}
              estado={estado.curto}
              agora={agora}
            />
            <LinhaUso titulo={t('ia.semana')} janela={v.semana} estado={estado.curto} agora={agora} />
          </SecaoPainel>
          {v.limites && <p class="ia-lido">{t('ia.lidoAs', { hora: formatarHora(v.limites.lidoEm) })}</p>}
          <ModelosIa modelos={claude ? (r?.claudeModelos ?? []) : []} agora={agora} />
          {claude && v.semana && v.semana.zeraEm !== null && graficoSemana(r?.claudeHistorico, v.semana.zeraEm) && (
            <SecaoPainel titulo={t('ia.estaSemana')}>
              <GraficoSemana historico={r?.claudeHistorico ?? []} zera={v.semana.zeraEm} />
            </SecaoPainel>
          )}
          <Assinatura r={r} temLeitura={!!v.limites} />
          {conectar && (
            <CartaoConectar d={d} desligado={v.motivo === 'desligado'} ligar={() => void ligar()} ocupado={ocupado} />
          )}
        </div>
        <footer class="ia-rodape">
          <small class="ia-guia" role="status">
            {erro === 'ligar'
              ? t('ia.erroLigar')
              : erro === 'leitura' && motivo
                ? t('ia.erroLerMotivo', { motivo })
                : estado.guia}
          </small>
          <button
            type="button"
            class="painel-botao painel-botao-secundario"
            disabled={ocupado || esperando}
            aria-busy={atualizando}
            onClick={() => void atualizar()}
          >
            {atualizando ? t('ia.atualizando') : t('ia.atualizar')}
          </button>
        </footer>
      </div>
    );
  };
}
