// Captures a new mute hotkey. The program checks, registers and stores it.
import { call, invoke } from "../common.js";
import { note, sel, state } from "./page.js";

export const DEFAULT_HOTKEY = "Ctrl+Alt+M";
const NEEDS_MODIFIER = "Ctrl · Alt · Shift 를 하나 이상 함께 눌러야 합니다.";
const MODIFIER_KEYS = ["Control", "Alt", "Shift", "Meta"];
const KEYNAME = {
  " ": "Space",
  ArrowUp: "Up",
  ArrowDown: "Down",
  ArrowLeft: "Left",
  ArrowRight: "Right",
};

let listening = false;

export function drawHotkey() {
  sel.hkView.textContent = listening ? "키를 누르세요" : state.cfg?.mute_hotkey || DEFAULT_HOTKEY;
}

function hint(fault) {
  if (fault.includes("단축키 형식")) return " — 예: Ctrl+Alt+M 처럼 적어 주세요.";
  return fault.includes("감시") ? " — 앱을 다시 켜 보세요." : "";
}

function showFault(fault) {
  sel.hkView.classList.toggle("err", Boolean(fault));
  note(sel.hkNote, fault ? fault + hint(fault) : "", "err");
}

export async function refreshHotkeyError() {
  showFault(await call("hotkey_error"));
}

function setListening(on) {
  listening = on;
  sel.hkBtn.textContent = on ? "취소" : "변경";
  sel.hkView.classList.toggle("listen", on);
  drawHotkey();
}

function cancelCapture() {
  setListening(false);
  refreshHotkeyError();
}

async function saveHotkey(accelerator) {
  const previous = state.cfg.mute_hotkey;
  state.cfg.mute_hotkey = accelerator;
  setListening(false);
  try {
    await invoke("set_hotkey", { accelerator });
    refreshHotkeyError();
  } catch (e) {
    state.cfg.mute_hotkey = previous;
    drawHotkey();
    showFault(String(e));
  }
}

const keyName = (key) => KEYNAME[key] ?? (key.length === 1 ? key.toUpperCase() : key);

sel.hkBtn.addEventListener("click", () => {
  if (!state.cfg) return;
  if (listening) return cancelCapture();
  setListening(true);
  note(sel.hkNote, NEEDS_MODIFIER);
});

addEventListener("keydown", (e) => {
  if (!listening) return;
  e.preventDefault();
  if (e.key === "Escape") return cancelCapture();
  if (MODIFIER_KEYS.includes(e.key)) return;
  const held = [
    e.ctrlKey && "Ctrl",
    e.altKey && "Alt",
    e.shiftKey && "Shift",
    e.metaKey && "Super",
  ].filter(Boolean);
  // A bare key would fire whenever the user typed it in any program.
  if (!held.length) return note(sel.hkNote, NEEDS_MODIFIER, "err");
  saveHotkey([...held, keyName(e.key)].join("+"));
});
