// The forecast service's symbol codes in words and as one of the weather drawings.
import { t, type ChaveTexto } from './textos';

export type NomeIconeTempo =
  | 'sol'
  | 'lua'
  | 'poucasNuvensDia'
  | 'poucasNuvensNoite'
  | 'nublado'
  | 'neblina'
  | 'chuva'
  | 'pancadas'
  | 'pancadasNoite'
  | 'trovoada'
  | 'neve';

const fimDeHorario = /_(?:day|night|polartwilight)$/;

export function descricaoDoSimbolo(codigo: string | null | undefined): string {
  let resto = (codigo ?? '').replace(fimDeHorario, '');
  if (resto.startsWith('lightss')) resto = `lights${resto.slice(7)}`;
  const trovoada = resto.endsWith('andthunder');
  if (trovoada) resto = resto.slice(0, -10);
  if (!resto) return '';
  const descricao = t(`clima.desc.${resto}` as ChaveTexto);
  if (!descricao) return '';
  return trovoada ? t('clima.comTrovoada', { descricao }) : descricao;
}

export function iconeDoSimbolo(codigo: string | null | undefined): NomeIconeTempo {
  const c = codigo ?? '';
  const noite = c.endsWith('_night');
  const base = c.replace(fimDeHorario, '');
  if (base.includes('thunder')) return 'trovoada';
  if (base.includes('snow') || base.includes('sleet')) return 'neve';
  if (base.includes('showers')) return noite ? 'pancadasNoite' : 'pancadas';
  if (base.includes('rain')) return 'chuva';
  if (base === 'fog') return 'neblina';
  if (base === 'cloudy') return 'nublado';
  if (base === 'fair' || base === 'partlycloudy') return noite ? 'poucasNuvensNoite' : 'poucasNuvensDia';
  if (base === 'clearsky') return noite ? 'lua' : 'sol';
  return 'nublado';
}
