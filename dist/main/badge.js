// The status badge and the cause line under it. They word the program's verdict and add none.
import { element } from "../common.js";
import { failureText, log, makeBtn, save } from "./actions.js";
import { scheduleResize } from "./fit.js";
import { el, micWaiting, state, WAITING_TEXT } from "./state.js";

const LOADING_TEXT = "엔진 로드 중…";
const LEARNING_SENTENCE = "주변 소리를 익히는 중입니다";
const RESTING_SENTENCE = el.nsSub.textContent;

const CAUSES = ["no_driver", "exclusive", "mic_privacy", "engine_error", "vmic_open"];
const CAUSE_BTN = {
  no_driver: { btn: "설치 파일 받기", cmd: "open_download_page" },
  mic_privacy: { btn: "설정 열기", cmd: "open_mic_privacy_settings" },
};
const CAUSE_HIDE_MS = 400;
const CAUSE_BTN_LOCK_MS = 800;

let causeKey = "";
let causeHideTimer = null;
let causeBtnUntil = 0;

function badgeView({ flash, waiting, link, muted, warming, usingApp }) {
  const view = (text, cls = "", learning = false) => ({ text, cls, learning });
  if (flash) return view(flash, "err");
  if (waiting) return view(WAITING_TEXT, "err");
  // Before mute: unmuting would not bring the sound back.
  if (link.kind === "down") return view(link.text || WAITING_TEXT, "err");
  if (muted) return view("음소거");
  if (link.kind === "starting") return view(LOADING_TEXT, "warm");
  if (link.kind !== "flowing") return view("정지됨");
  if (warming) return view(LOADING_TEXT, "warm", true);
  return view(usingApp ? `동작 중 · ${usingApp}` : "동작 중", "on");
}

function causeView({ waiting, link: { kind, cause, cause_text: text } }) {
  if (waiting || kind !== "down" || !CAUSES.includes(cause) || !text) return null;
  return { cause, text, btn: "", cmd: "", ...CAUSE_BTN[cause] };
}

export function drawLive(warming) {
  const { engineLink: link, usingApp } = state;
  const waiting = micWaiting();
  const flash = state.flashUntil > Date.now() ? state.flashMsg : null;
  const v = badgeView({ flash, waiting, link, muted: state.cfg.muted, warming, usingApp });
  for (const cls of ["on", "err", "warm"]) el.liveBadge.classList.toggle(cls, v.cls === cls);
  el.liveText.textContent = v.text;
  const mayBeCut = v.cls === "on" ? usingApp : v.cls;
  el.liveText.title = mayBeCut ? v.text : "";
  el.nsSub.textContent = v.learning ? LEARNING_SENTENCE : RESTING_SENTENCE;
  drawCause(causeView({ waiting, link }));
}

function drawCause(v) {
  // A link that stays down can lose its cause for a moment; the line must not blink.
  if (!v && causeKey) {
    causeHideTimer ??= setTimeout(() => {
      causeHideTimer = null;
      paintCause(null, "");
    }, CAUSE_HIDE_MS);
    return;
  }
  clearTimeout(causeHideTimer);
  causeHideTimer = null;
  const key = v ? `${v.cause}\u0001${v.text}` : "";
  if (key !== causeKey) paintCause(v, key);
}

function paintCause(v, key) {
  causeKey = key;
  el.causeSlot.replaceChildren();
  if (v) {
    const row = element("div", "row", element("div", "tx", v.text));
    const box = element("div", "alert fb err cause", row);
    if (v.btn) {
      const button = makeBtn(v.btn, () => openCause(v.cmd));
      box.append(element("div", "btns", button));
    }
    el.causeSlot.append(box);
  }
  log("D118", `화면 원인 줄: ${v?.cause ?? "없음"}`);
  scheduleResize();
}

async function openCause(cmd) {
  // A double click opens one browser tab, not two.
  if (Date.now() < causeBtnUntil) return;
  causeBtnUntil = Date.now() + CAUSE_BTN_LOCK_MS;
  try {
    await save(cmd);
  } catch (e) {
    log("D118", `원인 줄 단추 실패(${cmd}): ${failureText(e).trim()}`);
  }
}
