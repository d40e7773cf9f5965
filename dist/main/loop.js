// The engine sends no events, so the page polls it; but not while nobody can see the window.
import { call, shell } from "../common.js";
import { log } from "./actions.js";
import { drawLive } from "./badge.js";
import { drawMeter } from "./controls.js";
import { renderInputs } from "./inputs.js";
import { pollLive } from "./levels.js";
import { micWaiting, state } from "./state.js";

const TICK_MS = 60;
const WARMING_TICKS = 5;
const LEVELS_TICKS = 8;
const WIN_CHECK_TICKS = 16;
const REST_CHECK_MS = 1000;
const WIN_ASK_MS = 2000;

let loopTick = 0;
/** The next tick or, while resting, the next look at the window. */
let loopTimer = null;
let warmingNow = false;
let winHidden = false;
let resting = false;
/** Tells an answer that belongs to an earlier rest. */
let restSeq = 0;
let restSince = 0;
/** The next tick is the first after a rest, and asks for everything. */
let freshLap = false;

const loopLog = (msg) => log("화면", msg);
const shouldRest = () => document.hidden || winHidden;
const meterShown = (link, waiting) => link.kind === "flowing" && !waiting;

/** A question that fails or hangs counts as visible, so it can never stop the page. */
async function readWinHidden() {
  let timer;
  try {
    const win = shell.window.getCurrentWindow();
    const [visible, minimized] = await Promise.race([
      Promise.all([win.isVisible(), win.isMinimized()]),
      new Promise((resolve) => (timer = setTimeout(resolve, WIN_ASK_MS, []))),
    ]);
    return visible === false || minimized === true;
  } catch {
    return false;
  } finally {
    clearTimeout(timer);
  }
}

function takeLink(link) {
  if (typeof link?.kind !== "string") return;
  const retryChanged = Boolean(link.retry) !== Boolean(state.engineLink.retry);
  state.engineLink = link;
  if (retryChanged) renderInputs();
}

async function tick(fresh) {
  const due = (period) => loopTick % period === 0;
  const meter = (await call("meter")) ?? 0;
  takeLink(await call("engine_link"));
  state.lastMeter = meterShown(state.engineLink, micWaiting()) ? meter : 0;
  if (fresh || due(WARMING_TICKS)) warmingNow = Boolean(await call("warming"));
  if ((fresh || due(LEVELS_TICKS)) && state.cfg.show_levels) await pollLive();
  if (due(WIN_CHECK_TICKS)) winHidden = await readWinHidden();
  loopTick++;
  drawMeter();
  drawLive(warmingNow);
}

export async function loop() {
  // The window may have been shown again since the last reading.
  if (!document.hidden && winHidden) winHidden = await readWinHidden();
  if (shouldRest()) return rest();
  const fresh = freshLap;
  freshLap = false;
  try {
    await tick(fresh);
  } catch (e) {
    console.error(e);
  }
  loopTimer = setTimeout(loop, TICK_MS);
}

function rest() {
  resting = true;
  restSince = Date.now();
  loopLog(`메인 창 고리 쉼(${document.hidden ? "문서 숨김" : "창 숨김·최소화"})`);
  loopTimer = setTimeout(restCheck, REST_CHECK_MS, ++restSeq);
}

async function restCheck(seq) {
  // Armed before asking, so that a slow answer does not hold up the next look.
  loopTimer = setTimeout(restCheck, REST_CHECK_MS, seq);
  const hidden = await readWinHidden();
  if (seq === restSeq) wakeUnless(hidden, "1초 확인");
}

async function wakeIfShown({ type }) {
  if (resting && !document.hidden) wakeUnless(await readWinHidden(), type);
}

function wakeUnless(hidden, reason) {
  if (!resting) return;
  winHidden = hidden;
  if (shouldRest()) return;
  resting = false;
  freshLap = true;
  clearTimeout(loopTimer);
  const seconds = ((Date.now() - restSince) / 1000).toFixed(1);
  loopLog(`메인 창 고리 다시 돎(쉰 ${seconds}초 · ${reason})`);
  loop();
}

export function wireWake() {
  document.addEventListener("visibilitychange", wakeIfShown);
  window.addEventListener("focus", wakeIfShown);
  window.addEventListener("resize", wakeIfShown);
}
