// Clock widgets that need no data: flip clock, dial, world clocks, time elsewhere, date,
// day of the month and the seven-segment clock.
import '../comum.css';
import './estilos.css';
import {
  opcoesDoWidget,
  Ladrilho,
  LinhaPainel,
  ListaOpcoesPainel,
  SecaoPainel,
  capitalizar,
  cidadeDoFuso,
  diferencaMinutos,
  doisDigitos,
  formatarData,
  formatarHora,
  formatoAtual,
  fusoDaPagina,
  itemCopiar,
  mesCurto,
  nomeDaCidade,
  partesDaHora,
  pulsoDoRelogio,
  semanaCurta,
  semanaLonga,
  tabelaFusos,
  type Configuracao,
  type DefinicaoWidget,
  type ItemMenu,
  type LinhaFuso,
  type Opcoes,
  type PropsCompacto,
  type PropsOpcoes,
  type PropsPainel,
  type VisoesWidget,
} from '../base';
import { t } from '../textos';
import { DigitoSegmentos, Mostrador } from './Mostrador';
import { compararDias, digitosDoVisor, ehDia, juntarRotuloDiferenca, localeUsaDozeHoras, xDigitosSegmentos } from './logica';

// ---- cities

function idsDasCidades(opcoes: Opcoes): unknown[] {
  return Array.isArray(opcoes.cidades) ? opcoes.cidades : [];
}

/** Unknown ids and empty slots read as São Paulo. */
export function cidadesDasOpcoes(opcoes: Opcoes): LinhaFuso[] {
  return idsDasCidades(opcoes).map((id) => cidadeDoFuso(typeof id === 'string' ? id : ''));
}

/** The one city of hora-mundo: New York while the list or its first slot is empty. */
export function cidadeDaHoraMundo(opcoes: Opcoes): LinhaFuso {
  const primeira = idsDasCidades(opcoes)[0];
  return typeof primeira === 'string' && primeira !== '' ? cidadeDoFuso(primeira) : cidadeDoFuso('nova-york');
}

export function rotuloDiferenca(instante: Date | number, fuso: string): string {
  const pagina = fusoDaPagina();
  const n = diferencaMinutos(instante, fuso, pagina);
  const dia = compararDias(partesDaHora(instante, fuso), partesDaHora(instante, pagina));
  return juntarRotuloDiferenca(t(`relogios.${dia}`), n);
}

export function linhaDaCidade(l: LinhaFuso, instante: Date | number): string {
  return `${nomeDaCidade(l)}: ${formatarHora(instante, l.fuso)}`;
}

function itemCopiarHorarios(cidades: LinhaFuso[]): ItemMenu {
  const agora = Date.now();
  const texto = cidades.map((l) => linhaDaCidade(l, agora)).join('\n');
  return { ...itemCopiar(texto), texto: t('menu.widget.copiarHorarios') };
}

export function ListaCidades({ cidades }: { cidades: LinhaFuso[] }) {
  const agora = pulsoDoRelogio(1000);
  return (
    <ul class="lista mundo-lista">
      {cidades.map((l, i) => (
        <li key={i}>
          <Mostrador instante={agora} fuso={l.fuso} tamanho={34} />
          <span class="mundo-nome">
            {nomeDaCidade(l)}
            <small>{rotuloDiferenca(agora, l.fuso)}</small>
          </span>
          <b>{formatarHora(agora, l.fuso)}</b>
        </li>
      ))}
    </ul>
  );
}

export function OpcoesCidades({ opcoes, mudar, slots }: { opcoes: Opcoes; mudar: (o: Opcoes) => unknown; slots: number }) {
  const ids = idsDasCidades(opcoes);
  const lista = tabelaFusos.map((l) => ({ valor: l.id, titulo: nomeDaCidade(l) }));
  return (
    <SecaoPainel titulo={t('menu.opcoes.naBarra')}>
      {Array.from({ length: slots }, (_, i) => {
        const titulo = slots > 1 ? t('relogios.cidadeN', { n: i + 1 }) : t('relogios.cidade');
        const id = ids[i];
        // An id the table lacks shows, like an empty slot, as São Paulo.
        const valor = cidadeDoFuso(typeof id === 'string' ? id : '').id;
        return (
          <LinhaPainel
            key={i}
            titulo={titulo}
            valor={
              <ListaOpcoesPainel
                valor={valor}
                opcoes={lista}
                rotulo={titulo}
                mudar={(v) => {
                  const novas = [...ids];
                  while (novas.length < i) novas.push('sao-paulo');
                  novas[i] = v;
                  mudar({ ...opcoes, cidades: novas });
                }}
              />
            }
          />
        );
      })}
    </SecaoPainel>
  );
}

// ---- tiles

function CompactoRelogioVirar() {
  const agora = pulsoDoRelogio(1000);
  const p = partesDaHora(agora, fusoDaPagina());
  const digitos = (doisDigitos(p.hora) + doisDigitos(p.minuto)).split('');
  const placa = (pos: number) => (
    // Keyed by position and digit: a new digit is a new card, which plays the flip.
    <span key={`${pos}-${digitos[pos]}`} class="placa">
      {digitos[pos]}
    </span>
  );
  return (
    <Ladrilho className="rl-placas" rotulo={capitalizar(semanaCurta(agora))} rotuloSoGrande title={formatarHora(agora)}>
      <span class="placas">
        {placa(0)}
        {placa(1)}
      </span>
      <span class="placas-pontos" aria-hidden="true">
        :
      </span>
      <span class="placas">
        {placa(2)}
        {placa(3)}
      </span>
    </Ladrilho>
  );
}

function CompactoAnalogico({ opcoes }: PropsCompacto) {
  const agora = pulsoDoRelogio(1000);
  return (
    <Ladrilho className="rl-quadrado" title={formatarHora(agora)}>
      <Mostrador instante={agora} fuso={fusoDaPagina()} tamanho={30} segundos={opcoes.segundos === true} />
    </Ladrilho>
  );
}

function OpcoesAnalogico({ opcoes, mudar }: PropsOpcoes) {
  const titulo = t('relogios.ponteiroSegundos');
  return (
    <SecaoPainel titulo={t('menu.opcoes.naBarra')}>
      <LinhaPainel
        como="label"
        titulo={titulo}
        valor={
          <input
            type="checkbox"
            role="switch"
            class="interruptor"
            checked={opcoes.segundos === true}
            onChange={(e) => mudar({ ...opcoes, segundos: (e.currentTarget as HTMLInputElement).checked })}
          />
        }
      />
    </SecaoPainel>
  );
}

function CompactoRelogiosMundo({ opcoes }: PropsCompacto) {
  const agora = pulsoDoRelogio(1000);
  return (
    <Ladrilho className="rl-mundo">
      {cidadesDasOpcoes(opcoes)
        .slice(0, 3)
        .map((l, i) => (
          <span key={i} class="mundo-item" title={linhaDaCidade(l, agora)}>
            <Mostrador instante={agora} fuso={l.fuso} tamanho={22} />
            <small class="so-grande">{l.sigla}</small>
          </span>
        ))}
    </Ladrilho>
  );
}

function CompactoHoraMundo({ opcoes }: PropsCompacto) {
  const agora = pulsoDoRelogio(1000);
  const l = cidadeDaHoraMundo(opcoes);
  const dia = ehDia(partesDaHora(agora, l.fuso).hora);
  return (
    <Ladrilho className="rl-cidade" rotulo={rotuloDiferenca(agora, l.fuso)} rotuloSoGrande>
      <span class={dia ? 'cidade-ponto dia' : 'cidade-ponto'} />
      <span class="cidade-nome">{nomeDaCidade(l)}</span>
      <span class="valor">{formatarHora(agora, l.fuso)}</span>
    </Ladrilho>
  );
}

function CompactoData() {
  const agora = pulsoDoRelogio(60_000);
  const diaMes = formatarData({ day: '2-digit', month: '2-digit' }).format(agora);
  return (
    <Ladrilho className="rl-data" rotulo={capitalizar(semanaLonga(agora))}>
      <span class="valor">{diaMes}</span>
    </Ladrilho>
  );
}

function CompactoDiaDoMes() {
  const agora = pulsoDoRelogio(60_000);
  const p = partesDaHora(agora, fusoDaPagina());
  return (
    <Ladrilho className="rl-quadrado rl-dia" title={formatarData({ dateStyle: 'full' }).format(agora)}>
      <small class="destaque-texto">{semanaCurta(agora).toUpperCase()}</small>
      <b>{p.dia}</b>
    </Ladrilho>
  );
}

function CompactoSegmentos() {
  const agora = pulsoDoRelogio(1000);
  const p = partesDaHora(agora, fusoDaPagina());
  const visor = digitosDoVisor(p.hora, p.minuto, localeUsaDozeHoras(formatoAtual()));
  const dois = p.segundo % 2 === 1 ? 'piscando' : undefined;
  return (
    <Ladrilho className="rl-segmentos" title={formatarData({ dateStyle: 'full' }).format(agora)}>
      <span class="seg-data">
        <span class="pilula-dia">{semanaCurta(agora).toUpperCase()}</span>
        <span>
          {p.dia} {mesCurto(agora).toUpperCase()}
        </span>
      </span>
      <svg class="seg-visor" viewBox="0 0 66 20" height="22" width={(66 * 22) / 20} aria-hidden="true" focusable="false">
        {visor.digitos.map((d, i) => (
          <DigitoSegmentos key={i} digito={d} x={xDigitosSegmentos[i]} />
        ))}
        <rect class={dois ? 'seg aceso piscando' : 'seg aceso'} x="31" y="5" width="2.5" height="2.5" rx="1" />
        <rect class={dois ? 'seg aceso piscando' : 'seg aceso'} x="31" y="12.5" width="2.5" height="2.5" rx="1" />
      </svg>
      {visor.ampm && <span class="seg-ampm">{visor.ampm}</span>}
    </Ladrilho>
  );
}

// ---- panels, options and menus of the city clocks

function PainelRelogiosMundo({ opcoes }: PropsPainel) {
  return <ListaCidades cidades={cidadesDasOpcoes(opcoes)} />;
}

function PainelHoraMundo({ opcoes }: PropsPainel) {
  return <ListaCidades cidades={[cidadeDaHoraMundo(opcoes)]} />;
}

export const visoes: VisoesWidget[] = [
  // The calendar panel and its "open calendar" item come with the online services.
  { id: 'relogio-virar', opcoesPadrao: {}, Compacto: CompactoRelogioVirar },
  {
    id: 'relogios-mundo',
    opcoesPadrao: { cidades: ['lisboa', 'nova-york', 'toquio'] },
    Compacto: CompactoRelogiosMundo,
    Painel: PainelRelogiosMundo,
    Opcoes: (p: PropsOpcoes) => <OpcoesCidades opcoes={p.opcoes} mudar={p.mudar} slots={3} />,
    useAcoesMenu: (config: Configuracao, w: DefinicaoWidget) => [itemCopiarHorarios(cidadesDasOpcoes(opcoesDoWidget(w, config)))],
    tamanhoPainel: { largura: 300, altura: 230 },
  },
  {
    id: 'hora-mundo',
    opcoesPadrao: { cidades: ['nova-york'] },
    Compacto: CompactoHoraMundo,
    Painel: PainelHoraMundo,
    Opcoes: (p: PropsOpcoes) => <OpcoesCidades opcoes={p.opcoes} mudar={p.mudar} slots={1} />,
    useAcoesMenu: (config: Configuracao, w: DefinicaoWidget) => [itemCopiarHorarios([cidadeDaHoraMundo(opcoesDoWidget(w, config))])],
    tamanhoPainel: { largura: 300, altura: 120 },
  },
  { id: 'data', opcoesPadrao: {}, Compacto: CompactoData },
  { id: 'dia-do-mes', opcoesPadrao: {}, Compacto: CompactoDiaDoMes },
  { id: 'analogico', opcoesPadrao: { segundos: true }, Compacto: CompactoAnalogico, Opcoes: OpcoesAnalogico },
  { id: 'segmentos', opcoesPadrao: {}, Compacto: CompactoSegmentos },
];
