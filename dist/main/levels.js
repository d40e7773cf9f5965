// The optional line with the input and output levels in decibels.
import { call } from "../common.js";
import { scheduleResize } from "./fit.js";
import { el, state } from "./state.js";

export function drawLevels() {
  const hidden = !state.cfg.show_levels;
  if (el.lvlRow.hidden === hidden) return;
  el.lvlRow.hidden = hidden;
  if (hidden) el.lvlIn.textContent = el.lvlOut.textContent = "—";
  scheduleResize();
}

export async function pollLive() {
  const levels = await call("live");
  if (!levels || !state.cfg.show_levels) return;
  el.lvlIn.textContent = `${levels.in_db.toFixed(1)} dB`;
  el.lvlOut.textContent = `${levels.out_db.toFixed(1)} dB`;
}
