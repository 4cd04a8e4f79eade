// Sunrise equation on the page, from the city's coordinates.
import type { Configuracao } from '../base';

const rad = Math.PI / 180;
const sen = (g: number) => Math.sin(g * rad);
const cos = (g: number) => Math.cos(g * rad);

export interface NascerEPor {
  nascer: number;
  por: number;
}

const msPorDia = 86_400_000;
const jdUnix = 2_440_587.5;
const j2000 = 2_451_545;

/**
 * Sunrise and sunset (ms since 1970) of the solar day that the instant falls in at that
 * longitude, or null when the sun stays above or below the horizon all day.
 */
export function nascerEPorDoSol(instante: number, latitude: number, longitude: number): NascerEPor | null {
  const j = instante / msPorDia + jdUnix;
  // The day is taken from local mean solar time, not from the UTC date: otherwise a city far
  // from Greenwich gets another day's times for part of its own day.
  const d = Math.round(j - j2000 + 0.0008 + longitude / 360);
  const jEstrela = d - longitude / 360;
  const m = (357.5291 + 0.98560028 * jEstrela) % 360;
  const c = 1.9148 * sen(m) + 0.02 * sen(2 * m) + 0.0003 * sen(3 * m);
  const lambda = (m + c + 180 + 102.9372) % 360;
  const jt = j2000 + jEstrela + 0.0053 * sen(m) - 0.0069 * sen(2 * lambda);
  const senDelta = sen(lambda) * sen(23.4397);
  const cosDelta = Math.cos(Math.asin(senDelta));
  const cosOmega = (sen(-0.833) - sen(latitude) * senDelta) / (cos(latitude) * cosDelta);
  if (!(cosOmega >= -1 && cosOmega <= 1)) return null;
  const omega = Math.acos(cosOmega) / rad;
  const paraMs = (jd: number) => (jd - jdUnix) * msPorDia;
  return { nascer: paraMs(jt - omega / 360), por: paraMs(jt + omega / 360) };
}

export interface PosicaoSol {
  dia: boolean;
  /** Progress of the sun between sunrise and sunset, 0 to 100. */
  pct: number;
  /** Disc position on the 34 × 20 arc. */
  x: number;
  y: number;
}

export function posicaoDoSol(agora: number, s: NascerEPor): PosicaoSol {
  const dia = agora >= s.nascer && agora < s.por;
  const pct = Math.min(100, Math.max(0, ((agora - s.nascer) / (s.por - s.nascer)) * 100));
  const a = (pct / 100) * Math.PI;
  return { dia, pct, x: 17 - 15 * Math.cos(a), y: 18 - 15 * Math.sin(a) };
}

function coordenadas(config: Configuracao | null | undefined): { lat: number; lon: number } | null {
  const c = config?.cidade as { latitude?: unknown; longitude?: unknown } | null | undefined;
  const lat = Number(c?.latitude);
  const lon = Number(c?.longitude);
  if (c?.latitude == null || c?.longitude == null || !Number.isFinite(lat) || !Number.isFinite(lon)) return null;
  return { lat, lon };
}

/** Sunrise and sunset at the configured city, or null without a city with coordinates. */
export function solDaCidade(agora: number, config: Configuracao | null | undefined): NascerEPor | null {
  const c = coordenadas(config);
  return c ? nascerEPorDoSol(agora, c.lat, c.lon) : null;
}
