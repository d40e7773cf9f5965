// The version row: the new-version dot, checking and installing, and the hidden early-feed switch.
import { call, invoke, listen, setUpdateDot, shell } from "../common.js";
import { note, sel } from "./page.js";

const EARLY_TAPS = 5;
const EARLY_WINDOW_MS = 3000;

let updateReady = false;
let earlyTimes = [];

export async function showVersion() {
  try {
    sel.verNum.textContent = `v${await shell.app.getVersion()}`;
  } catch (e) {
    console.error("getVersion", e);
  }
}

export async function refreshUpdateBadge() {
  setUpdateDot(sel.updDot, await call("update_badge"));
}

function setUpdateReady(ready) {
  updateReady = ready;
  sel.updBtn.textContent = ready ? "지금 업데이트" : "업데이트 확인";
  sel.updBtn.classList.toggle("on", ready);
}

/** After a change of feed: what the previous feed offered no longer holds. */
export function forgetFoundUpdate() {
  if (!updateReady) return;
  setUpdateReady(false);
  note(sel.updNote, "");
}

async function doCheck() {
  sel.updBtn.disabled = true;
  note(sel.updNote, "확인하는 중…");
  try {
    const { available, current, latest } = await invoke("check_update");
    sel.verNum.textContent = `v${current}`;
    setUpdateReady(available);
    setUpdateDot(sel.updDot, available ? latest : null);
    const found = `새 버전 v${latest} 이 있습니다. 받으면 앱이 다시 시작됩니다.`;
    note(sel.updNote, available ? found : "최신 버전입니다.", "ok");
  } catch (e) {
    note(sel.updNote, String(e), "err");
  }
  sel.updBtn.disabled = false;
}

async function doInstall() {
  sel.updBtn.disabled = true;
  note(sel.updNote, "받는 중… 끝나면 앱이 다시 시작됩니다.");
  try {
    await invoke("install_update");
  } catch (e) {
    note(sel.updNote, String(e), "err");
    sel.updBtn.disabled = false;
  }
}

function earlyTap(times, now) {
  const kept = [...times.filter((time) => now - time < EARLY_WINDOW_MS), now];
  return { kept, open: kept.length >= EARLY_TAPS };
}

sel.updBtn.addEventListener("click", () => (updateReady ? doInstall() : doCheck()));

sel.verTap.addEventListener("click", (e) => {
  if (e.detail > 1) return; // A burst of quick clicks is one tap.
  const { kept, open } = earlyTap(earlyTimes, Date.now());
  earlyTimes = open ? [] : kept;
  if (open) sel.earlyRow.hidden = false;
});

listen("update-available", (version) => setUpdateDot(sel.updDot, version));
