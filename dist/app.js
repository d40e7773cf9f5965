// The main page: its start-up, and the slow polls that go on while the window is hidden.
import { applyMicState, drawBands, wireBands } from "./main/bands.js";
import { pushGate, takeConfig, wireControls } from "./main/controls.js";
import { scheduleResize, wireFit } from "./main/fit.js";
import { refreshUpdateBadge, wireFooter } from "./main/footer.js";
import { followSavedInput, refreshInputs, selectedInput, wireInputs } from "./main/inputs.js";
import { drawLevels } from "./main/levels.js";
import { loop, wireWake } from "./main/loop.js";
import { VOL_GAIN_AT_FULL } from "./main/scales.js";
import { state } from "./main/state.js";
import { call, listen } from "./common.js";

const FIRST_FIT_MS = 80;
/** Only a safety net under `devices-changed`. */
const DEVICE_POLL_MS = 30_000;
const CONSUMER_POLL_MS = 1200;

/** Shown, and marked as such, until the stored settings can be read. */
const FALLBACK_CONFIG = {
  fallback: true,
  input_device: "",
  volume: VOL_GAIN_AT_FULL,
  muted: false,
  denoise_on: true,
  gate_on: true,
  gate_vad: 0.4,
  gate_level: 0.03,
};

function showConfig(cfg) {
  takeConfig(cfg);
  drawLevels();
}

/** Never saves, or two windows would wake each other without end. */
async function reloadConfig() {
  const next = await call("get_config");
  if (!next) return;
  showConfig(next);
  followSavedInput();
}

async function pollDevices() {
  if (await refreshInputs()) drawBands();
}

async function pollConsumers() {
  const using = (await call("consumers"))?.summary || null;
  if (using === state.usingApp) return;
  state.usingApp = using;
  scheduleResize();
}

async function init() {
  // A config-changed may have brought the settings while this read was failing.
  showConfig((await call("get_config")) ?? state.cfg ?? FALLBACK_CONFIG);
  await pollDevices();
  await call("start", { input: state.cfg.input_device || selectedInput() });
  // The fallback values must not be saved over the user's.
  if (!state.cfg.fallback) await pushGate();
  applyMicState(await call("mic_flow_state"));

  scheduleResize(FIRST_FIT_MS);
  document.fonts.ready.then(() => scheduleResize());
  listen("devices-changed", pollDevices);
  setInterval(pollDevices, DEVICE_POLL_MS);
  pollConsumers();
  setInterval(pollConsumers, CONSUMER_POLL_MS);
  refreshUpdateBadge();
  loop();
}

wireFit();
wireControls();
wireInputs();
wireWake();
wireBands();
wireFooter();
listen("config-changed", reloadConfig);
init();
