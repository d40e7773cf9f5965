// The settings page: start-up, and following the stored settings. Its areas are in settings/.
import { closeLogConfirm } from "./settings/consent.js";
import { drawDefMic, refreshDefMic } from "./settings/default-mic.js";
import { clearImages, drawFbCount } from "./settings/form.js";
import { DEFAULT_HOTKEY, drawHotkey, refreshHotkeyError } from "./settings/hotkey.js";
import "./settings/intake.js";
import { note, sel, state } from "./settings/page.js";
import { drawSwitches } from "./settings/switches.js";
import { refreshUpdateBadge, showVersion } from "./settings/updates.js";
import { call, invoke, listen } from "./common.js";

const FALLBACK = {
  mute_hotkey: DEFAULT_HOTKEY,
  restore_default_mic_on_exit: true,
  set_as_default_mic: true,
  overlay_enabled: true,
  overlay_sound: true,
  autostart: true,
  tray_minimize: true,
  show_levels: false,
  update_early: false,
};

// Runs on every save anywhere, the mute hotkey's included, so it must leave the report alone.
function drawSettings() {
  drawHotkey();
  drawSwitches();
  if (state.cfg.update_early) sel.earlyRow.hidden = false;
  drawDefMic();
}

// Never saves, or two windows would keep waking each other.
async function reloadConfig() {
  const next = await call("get_config");
  if (!next) return;
  state.cfg = next;
  drawSettings();
  refreshDefMic();
}

async function openLogDir() {
  try {
    await invoke("open_log_dir");
    note(sel.logNote, "");
  } catch (e) {
    note(sel.logNote, String(e), "err");
  }
}

// Success leaves the line alone: it may be showing the result of a send.
async function openPrivacy() {
  try {
    await invoke("open_privacy");
  } catch (e) {
    note(sel.logNote, String(e), "err");
  }
}

async function init() {
  // A config-changed may have brought the settings while this read was failing.
  state.cfg = (await call("get_config")) ?? state.cfg ?? FALLBACK;
  drawSettings();
  refreshDefMic();
  refreshHotkeyError();
  showVersion();
  refreshUpdateBadge();
  closeLogConfirm();
  drawFbCount();
  clearImages();
  note(sel.logNote, "");
}

sel.licBtn.addEventListener("click", () => call("open_guide", { mode: "license" }));
sel.logBtn.addEventListener("click", openLogDir);
sel.privacyBtn.addEventListener("click", openPrivacy);
sel.privacyLink.addEventListener("click", openPrivacy);
listen("config-changed", reloadConfig);
listen("default-mic", refreshDefMic);
init();
