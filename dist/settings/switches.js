// The switches: each saves as it is flipped, and flips back when the save fails.
import { invoke } from "../common.js";
import { note, sel, state } from "./page.js";
import { forgetFoundUpdate } from "./updates.js";

const SWITCH_SAVE_FAIL = "설정을 저장하지 못했습니다. 다시 시도해 주세요.";

const setter = (command) => (on) => invoke(command, { on });
const setOverlay = () =>
  invoke("set_overlay", { enabled: sel.ovEnabled.checked, sound: sel.ovSound.checked });

// Checkbox, settings key, command, note line, and what else follows a save.
const SWITCHES = [
  [
    sel.restoreMic,
    "restore_default_mic_on_exit",
    setter("set_restore_default_mic"),
    sel.restoreNote,
  ],
  [sel.ovEnabled, "overlay_enabled", setOverlay, sel.ovNote],
  [sel.ovSound, "overlay_sound", setOverlay, sel.ovNote],
  [sel.autoStart, "autostart", setter("set_autostart"), sel.runNote],
  [sel.trayMin, "tray_minimize", setter("set_tray_minimize"), sel.runNote],
  [sel.expLevels, "show_levels", setter("set_show_levels"), sel.expNote],
  [sel.updEarly, "update_early", setter("set_update_early"), sel.earlyNote, forgetFoundUpdate],
];

export function drawSwitches() {
  for (const [input, key] of SWITCHES) input.checked = Boolean(state.cfg[key]);
}

function wireSwitch(input, apply, onOk, noteEl) {
  input.addEventListener("change", async () => {
    const want = input.checked;
    try {
      await apply(want);
      onOk(want);
      if (noteEl.textContent === SWITCH_SAVE_FAIL) note(noteEl, "");
    } catch (e) {
      input.checked = !want;
      console.error(input.id, e);
      note(noteEl, SWITCH_SAVE_FAIL, "err");
    }
  });
}

for (const [input, key, apply, noteEl, afterSave] of SWITCHES) {
  const onOk = (want) => {
    if (state.cfg) state.cfg[key] = want;
    afterSave?.();
  };
  wireSwitch(input, apply, onOk, noteEl);
}
