// The dropdown of input devices. It shows the device that really runs; the program picks that one.
import { call, visibleName } from "../common.js";
import { save, saveFailed } from "./actions.js";
import { scheduleResize } from "./fit.js";
import { el, state, WAITING_TEXT } from "./state.js";

// No device name begins with a control character.
const TEMP_VALUE = "\u0001임시";
const IDLE_VALUE = "\u0001대기";
const RETRY_VALUE = "\u0001오류";
const TEMP_PREFIX = "임시 · ";
const RETRY_PREFIX = "오류 · ";

// Choosing the virtual microphone would feed the output back into itself.
const OWN_DEVICE = /tablet sample|orvella/i;
const TYPICAL_MIC = /mic|마이크/i;

let deviceList = [];
let devReq = 0;
let inputsKey = "";

const isSlotValue = (value) => [TEMP_VALUE, IDLE_VALUE, RETRY_VALUE].includes(value);
const sameList = (a, b) => a.length === b.length && a.every((name, i) => name === b[i]);
const listed = (name) => Boolean(name) && deviceList.includes(name);

/** The selected device; empty for none or a placeholder. */
export const selectedInput = () => (isSlotValue(el.inputSel.value) ? "" : el.inputSel.value);

/** Reads the list again and answers whether it changed. Only the newest request counts. */
export async function refreshInputs() {
  const mine = ++devReq;
  const names = (await call("list_inputs")) ?? [];
  if (mine !== devReq) return false;
  const next = names.filter((name) => !OWN_DEVICE.test(name));
  if (sameList(next, deviceList)) return false;
  deviceList = next;
  renderInputs();
  return true;
}

// Picking the selected option fires no change. In these states the user needs to pick exactly the
// device that would be selected, so a placeholder is selected in its place.
function placeholder(running) {
  if (listed(running)) {
    if (state.micState.temp) return new Option(TEMP_PREFIX + visibleName(running), TEMP_VALUE);
    if (state.engineLink.retry) return new Option(RETRY_PREFIX + visibleName(running), RETRY_VALUE);
  }
  const idle = state.micState?.waiting && !running && deviceList.length > 0;
  return idle ? new Option(WAITING_TEXT, IDLE_VALUE) : null;
}

export function renderInputs(force = false) {
  const running = state.micState?.running || "";
  const slot = placeholder(running);
  // Rebuilding would close a list that the user has open.
  const key = JSON.stringify([deviceList, running, slot?.value]);
  if (!force && key === inputsKey) return;
  inputsKey = key;

  const keep = selectedInput();
  el.inputSel.replaceChildren(...deviceList.map((name) => new Option(visibleName(name), name)));
  if (slot) el.inputSel.prepend(slot);
  el.inputSel.value =
    slot?.value ??
    [running, keep, state.cfg?.input_device].find(listed) ??
    deviceList.find((name) => TYPICAL_MIC.test(name)) ??
    deviceList[0] ??
    "";
  scheduleResize(60);
}

/** After a change of the settings: the running device still wins over the saved one. */
export function followSavedInput() {
  const saved = state.cfg.input_device;
  if (state.micState?.running) renderInputs();
  else if (listed(saved) && saved !== el.inputSel.value) el.inputSel.value = saved;
}

async function chooseInput() {
  const input = selectedInput();
  if (!input || !state.cfg) return;
  const before = state.cfg.input_device;
  state.cfg.input_device = input;
  try {
    await save("set_input", { input });
  } catch (e) {
    state.cfg.input_device = before;
    // The engine switches before the save, so the new device may be running all the same.
    renderInputs(true);
    saveFailed("입력 장치", e, true);
  }
}

export function wireInputs() {
  el.inputSel.addEventListener("change", chooseInput);
}
