// Between what the page shows and what the engine uses: percent and gain, meter position and level.

export const VOL_GAIN_AT_FULL = 1.4;
const DB_LO = -60;
const DB_HI = 6;
const DB_SPAN = DB_HI - DB_LO;

export const clamp = (x, a, b) => Math.max(a, Math.min(b, x));

// What is not a number means full scale, never silence, just as it does to the engine.
export function gainFromScale(scale) {
  const s = Number(scale);
  return Number.isFinite(s) ? (clamp(s, 0, 100) / 100) * VOL_GAIN_AT_FULL : VOL_GAIN_AT_FULL;
}

export function scaleFromGain(gain) {
  const g = Number(gain);
  if (!Number.isFinite(g)) return 100;
  return Math.round((clamp(g, 0, VOL_GAIN_AT_FULL) / VOL_GAIN_AT_FULL) * 100);
}

export const dbNorm = (level) =>
  clamp((20 * Math.log10(Math.max(level, 1e-6)) - DB_LO) / DB_SPAN, 0, 1);

export const dbNormInv = (position) => 10 ** ((clamp(position, 0, 1) * DB_SPAN + DB_LO) / 20);
