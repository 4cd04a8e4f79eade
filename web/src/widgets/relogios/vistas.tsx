// The clock tiles, the city-clock panels and the options editors.
import {
  Ladrilho,
  capitalizar,
  doisDigitos,
  formatarData,
  formatarHora,
  fusoDaPagina,
  mesCurto,
  nomeDaCidade,
  partesDaHora,
  pulsoDoRelogio,
  semanaCurta,
  semanaLonga,
  type PropsCompacto,
  usaDozeHoras,
} from '../base';
import {
  cidadeDaHoraMundo,
  cidadesDasOpcoes,
  digitosDoVisor,
  ehDia,
  linhaDaCidade,
  rotuloDiferenca,
  xDigitosSegmentos,
} from './logica';
import { lerCidades, opcoesAnalogico } from './opcoes';
import { Mostrador, DigitoSegmentos } from './vistas-mostrador';

// ---- tiles

export function CompactoRelogioVirar() {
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
    <Ladrilho
      className="rl-placas"
      rotulo={capitalizar(semanaCurta(agora))}
      rotuloSoGrande
      title={formatarHora(agora)}
      manterDica
    >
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

export function CompactoAnalogico({ opcoes }: PropsCompacto) {
  const agora = pulsoDoRelogio(1000);
  return (
    <Ladrilho className="rl-quadrado" title={formatarHora(agora)} manterDica>
      <Mostrador instante={agora} fuso={fusoDaPagina()} tamanho={30} segundos={opcoesAnalogico.ler(opcoes).segundos} />
    </Ladrilho>
  );
}

export function CompactoRelogiosMundo({ opcoes }: PropsCompacto) {
  const agora = pulsoDoRelogio(1000);
  return (
    <Ladrilho className="rl-mundo">
      {cidadesDasOpcoes(lerCidades(opcoes))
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

export function CompactoHoraMundo({ opcoes }: PropsCompacto) {
  const agora = pulsoDoRelogio(1000);
  const l = cidadeDaHoraMundo(lerCidades(opcoes));
  const dia = ehDia(partesDaHora(agora, l.fuso).hora);
  return (
    <Ladrilho className="rl-cidade" rotulo={rotuloDiferenca(agora, l.fuso)} rotuloSoGrande>
      <span class={dia ? 'cidade-ponto dia' : 'cidade-ponto'} />
      <span class="cidade-nome">{nomeDaCidade(l)}</span>
      <span class="valor">{formatarHora(agora, l.fuso)}</span>
    </Ladrilho>
  );
}

export function CompactoData() {
  const agora = pulsoDoRelogio(60_000);
  const diaMes = formatarData({ day: '2-digit', month: '2-digit' }).format(agora);
  return (
    <Ladrilho className="rl-data" rotulo={capitalizar(semanaLonga(agora))}>
      <span class="valor">{diaMes}</span>
    </Ladrilho>
  );
}

export function CompactoDiaDoMes() {
  const agora = pulsoDoRelogio(60_000);
  const p = partesDaHora(agora, fusoDaPagina());
  return (
    <Ladrilho className="rl-quadrado rl-dia" title={formatarData({ dateStyle: 'full' }).format(agora)} manterDica>
      <small class="destaque-texto">{semanaCurta(agora).toUpperCase()}</small>
      <b>{p.dia}</b>
    </Ladrilho>
  );
}

export function CompactoSegmentos() {
  const agora = pulsoDoRelogio(1000);
  const p = partesDaHora(agora, fusoDaPagina());
  const visor = digitosDoVisor(p.hora, p.minuto, usaDozeHoras());
  const dois = p.segundo % 2 === 1 ? 'piscando' : undefined;
  return (
    <Ladrilho className="rl-segmentos" title={formatarData({ dateStyle: 'full' }).format(agora)} manterDica>
      <span class="seg-data">
        <span class="pilula-dia">{semanaCurta(agora).toUpperCase()}</span>
        <span>
          {p.dia} {mesCurto(agora).toUpperCase()}
        </span>
      </span>
      <svg
        class="seg-visor"
        viewBox="0 0 66 20"
        height="22"
        width={(66 * 22) / 20}
        aria-hidden="true"
        focusable="false"
      >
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
