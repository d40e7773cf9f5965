// Mute, volume, noise suppression and the gate. Each draws its new value at once, then saves it,
// and puts the old one back if that fails. None does anything until the settings have arrived.
import { call } from "../common.js";
import { save, saveFailed } from "./actions.js";
import { clamp, dbNorm, dbNormInv, gainFromScale, scaleFromGain } from "./scales.js";
import { el, state } from "./state.js";

const KEY_STEP = 0.01;
const SHIFT_KEY_STEP = 0.05;
const KEY_DIRECTIONS = { ArrowLeft: -1, ArrowDown: -1, ArrowRight: 1, ArrowUp: 1 };

let volDragging = false;
let dragging = false;
let gateBefore = 0;

const percent = (value) => `${value.toFixed(1)}%`;

function drawVolume() {
  el.volFill.style.width = percent(clamp(Number(el.volRange.value) || 0, 0, 100));
  el.volNum.textContent = `${el.volRange.value}%`;
}

function drawMute() {
  const { muted } = state.cfg;
  el.muteBtn.setAttribute("aria-pressed", muted);
  el.muteWave.setAttribute("opacity", muted ? "0" : "1");
  el.muteSlash.setAttribute("opacity", muted ? "1" : "0");
}

function drawToggles() {
  const { denoise_on, gate_on } = state.cfg;
  el.nsCard.classList.toggle("off", !denoise_on);
  el.nsToggle.setAttribute("aria-pressed", denoise_on);
  el.gateCard.classList.toggle("off", !gate_on);
  el.gateToggle.setAttribute("aria-pressed", gate_on);
}

export function drawMeter() {
  const { cfg, lastMeter } = state;
  const threshold = dbNorm(cfg.gate_level) * 100;
  const passing = !cfg.muted && (!cfg.gate_on || lastMeter >= cfg.gate_level);
  el.meterFill.style.width = percent(dbNorm(lastMeter) * 100);
  el.meterFill.classList.toggle("below", !passing);
  el.meterHandle.style.left = percent(threshold);
  el.meter.setAttribute("aria-valuenow", Math.round(threshold));
}

function drawControls() {
  if (!volDragging) el.volRange.value = scaleFromGain(state.cfg.volume);
  drawVolume();
  drawMute();
  drawToggles();
  drawMeter();
}

/** Takes and draws settings read from the program, except for a value being dragged. */
export function takeConfig(next) {
  if (volDragging) next.volume = state.cfg.volume;
  if (dragging) next.gate_level = state.cfg.gate_level;
  state.cfg = next;
  drawControls();
}

async function push(what, send) {
  try {
    await send();
    return true;
  } catch (e) {
    saveFailed(what, e);
    return false;
  }
}

const pushVolume = () => push("볼륨", () => save("set_volume", { volume: state.cfg.volume }));
const pushDenoise = () =>
  push("잡음 제거", () => save("set_denoise", { on: state.cfg.denoise_on }));

async function pushMute() {
  const on = state.cfg.muted;
  const saved = await push("음소거", () => save("set_mute", { on }));
  // The sound changes before the save, and must not go on flowing once the page is back at muted.
  if (!saved && !on) call("set_mute", { on: true });
  return saved;
}

/** `changed`: the key that the user changed, if any. */
export function pushGate(changed) {
  const shown = { ...state.cfg };
  return push("잡음 게이트", async () => {
    // All three values are saved together, and those of the fallback are not the user's.
    const gate = shown.fallback
      ? { ...(await save("get_config")), [changed]: shown[changed] }
      : shown;
    await save("set_gate", { on: gate.gate_on, vad: gate.gate_vad, level: gate.gate_level });
  });
}

async function change(key, value, pushValue, before = state.cfg[key]) {
  state.cfg[key] = value;
  drawControls();
  if (await pushValue(key)) return;
  state.cfg[key] = before;
  drawControls();
}

function wireToggle(button, key, pushValue) {
  button.addEventListener("click", () => {
    if (state.cfg) change(key, !state.cfg[key], pushValue);
  });
}

function wireVolume() {
  el.volRange.addEventListener("input", () => {
    if (!state.cfg) {
      el.volRange.value = el.volRange.defaultValue;
      return;
    }
    volDragging = true;
    drawVolume();
  });
  el.volRange.addEventListener("change", () => {
    volDragging = false;
    if (state.cfg) change("volume", gainFromScale(el.volRange.value), pushVolume);
  });
  // A drag released where it began fires no change.
  for (const type of ["pointerup", "pointercancel"]) {
    window.addEventListener(type, () => (volDragging = false));
  }
}

function setThresholdFromX(x) {
  const box = el.meter.getBoundingClientRect();
  state.cfg.gate_level = dbNormInv((x - box.left) / box.width);
  drawMeter();
}

function wireThreshold() {
  el.meter.addEventListener("mousedown", (event) => {
    if (!state.cfg) return;
    dragging = true;
    gateBefore = state.cfg.gate_level;
    setThresholdFromX(event.clientX);
  });
  window.addEventListener("mousemove", (event) => {
    if (dragging) setThresholdFromX(event.clientX);
  });
  window.addEventListener("mouseup", () => {
    if (!dragging) return;
    dragging = false;
    change("gate_level", state.cfg.gate_level, pushGate, gateBefore);
  });
  el.meter.addEventListener("keydown", (event) => {
    const direction = KEY_DIRECTIONS[event.key];
    if (!direction || !state.cfg) return;
    event.preventDefault();
    const step = direction * (event.shiftKey ? SHIFT_KEY_STEP : KEY_STEP);
    change("gate_level", dbNormInv(dbNorm(state.cfg.gate_level) + step), pushGate);
  });
}

export function wireControls() {
  wireToggle(el.muteBtn, "muted", pushMute);
  wireToggle(el.nsToggle, "denoise_on", pushDenoise);
  wireToggle(el.gateToggle, "gate_on", pushGate);
  wireVolume();
  wireThreshold();
}
