// The bands under the header: at most one question and one notice. The program's notice about the
// input device ("mic") and the page's own about the default input ("ext") share the one place.
import { call, element, isDefMicChanged, listen, shell } from "../common.js";
import { failureText, log, makeBtn, save, saveFailed } from "./actions.js";
import { scheduleResize } from "./fit.js";
import { renderInputs } from "./inputs.js";
import { el, state } from "./state.js";

const DM_KEY = "dm:changed";
const DM_CHANGED =
  "윈도우 기본 입력 장치가 변경되었습니다. 잡음 제거를 쓰려면 ORVELLA를 기본 장치로 설정해 주세요.";

let notice = null;
/** The default-input band is due, though another notice may be covering it. */
let dmPending = false;
let dmSeq = 0;
let lastMicNoticeId = 0;
let lastAskId = 0;
/** A state already on its way may still carry a notice that was closed here. */
const micClosed = new Set();

function micNoticeSlot() {
  const n = state.micState?.notice;
  if (!n || micClosed.has(n.id)) return null;
  return { src: "mic", key: `mic:${n.kind}`, id: n.id, text: n.text, close: n.close, err: n.err };
}

const dmSlot = () =>
  dmPending ? { src: "ext", key: DM_KEY, text: DM_CHANGED, close: true, btn: "reclaim" } : null;

export function applyMicState(s) {
  // Replies and events arrive in any order.
  if (!s || s.rev < state.micState?.rev) return;
  state.micState = s;

  if (s.notice && s.notice.id !== lastMicNoticeId) {
    lastMicNoticeId = s.notice.id;
    notice = micNoticeSlot();
    log("X29", `화면 띠: 안내 ${s.notice.kind} #${s.notice.id}`);
  } else if (notice?.src === "mic") {
    if (s.notice) notice.text = s.notice.text;
    else notice = dmSlot();
  }
  if (s.ask && s.ask.id !== lastAskId) {
    lastAskId = s.ask.id;
    log("X29", `화면 띠: 물음 ${s.ask.kind} #${s.ask.id}`);
  }
  renderInputs();
  drawBands();
}

function closeMicNotice({ id }) {
  if (micClosed.has(id)) return;
  micClosed.add(id);
  call("mic_notice_close", { id });
}

function closeNotice(n) {
  if (notice !== n) return;
  if (n.src === "mic") {
    closeMicNotice(n);
    notice = dmSlot();
  } else {
    dmPending = false;
    notice = micNoticeSlot();
  }
  drawBands();
}

function setExtNotice(n) {
  const covered = notice;
  notice = n ?? micNoticeSlot();
  // A notice that cannot be closed states a fact, and comes back when the band goes.
  if (n && covered?.src === "mic" && covered.close) closeMicNotice(covered);
  drawBands();
}

function onDefaultMic({ kind, device }) {
  dmSeq++;
  log("K1-6", `기본 입력 장치 알림: ${kind}${device ? ` · ${device}` : ""}`);
  if (kind === "changed") {
    dmPending = true;
    setExtNotice(dmSlot());
  } else if (kind === "cleared") {
    dmPending = false;
    if (notice?.key === DM_KEY) setExtNotice(null);
  }
}

/** `default-mic` is sent once, perhaps before the page listened. */
async function restoreDefaultMicNotice() {
  const seq = dmSeq;
  const st = await call("default_mic_status");
  if (seq !== dmSeq || st?.phase !== "normal" || !isDefMicChanged(st)) return;
  dmPending = true;
  if (notice?.key === DM_KEY) return;
  log("K1-6", `기본 입력 장치 띠 다시 그림(검수 #18): ${st.last.kind}`);
  setExtNotice(dmSlot());
}

// Neither of these two takes its band down: the program's next event does, if it worked.
async function reclaimDefault() {
  try {
    await save("reclaim_default_mic");
  } catch (e) {
    log("K1-6", `[다시 설정] 실패: ${failureText(e).trim()}`);
  }
}

async function answerAsk({ id }, change) {
  try {
    await save("mic_answer", { id, change });
  } catch (e) {
    saveFailed("입력 장치", e, true);
  }
}

/** `line`: as the last line of a question, not as a band of its own. */
function noticeParts(n, line) {
  const parts = element("div", line ? "sub" : "row", element("div", "tx", n.text));
  if (line && n.err) parts.classList.add("err");
  if (n.btn === "reclaim") parts.append(makeBtn("다시 설정", reclaimDefault));
  if (n.close) {
    const close = makeBtn("×", () => closeNotice(n), "x");
    close.title = "닫기";
    close.setAttribute("aria-label", "닫기");
    parts.append(close);
  }
  return parts;
}

function askBand(ask) {
  const change = makeBtn("변경", () => answerAsk(ask, true));
  const keep = makeBtn("유지", () => answerAsk(ask, false));
  const band = element("div", "alert fb ask", element("div", "tx", ask.text));
  band.append(element("div", "btns", change, keep));
  if (notice) band.append(noticeParts(notice, true));
  return band;
}

const noticeBand = (n) =>
  element("div", n.err ? "alert fb err" : "alert fb", noticeParts(n, false));

export function drawBands() {
  const ask = state.micState?.ask;
  el.alertSlot.replaceChildren();
  if (ask) el.alertSlot.append(askBand(ask));
  else if (notice) el.alertSlot.append(noticeBand(notice));
  scheduleResize();
}

export function wireBands() {
  if (!shell) return;
  listen("mic-flow", applyMicState);
  listen("default-mic", (p) => onDefaultMic(p ?? {})).then(restoreDefaultMicNotice);
}
