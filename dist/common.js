// What the pages have in common: the bridge, the new-version dot and the default-input cell.

/** Undefined when the page was opened outside the program. */
export const shell = globalThis.__SHELL__;

/** Sends a command; rejects with the program's sentence, a plain string. Undefined with no bridge. */
export const invoke = shell?.core?.invoke ?? shell?.invoke;

/** For commands whose failure needs no telling: it reads as a null reply. */
export async function call(name, args) {
  try {
    return await invoke(name, args);
  } catch (e) {
    console.error(name, e);
    return null;
  }
}

/** Hands each payload of an event to `handler`. Resolves once subscribed or refused. */
export async function listen(name, handler) {
  try {
    await shell?.event?.listen?.(name, (event) => handler(event.payload));
  } catch (e) {
    console.error(name, e);
  }
}

export const $ = (id) => document.getElementById(id);

/** A new element. Strings among `children` become text, never markup. */
export function element(tag, className, ...children) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  node.append(...children);
  return node;
}

const BIDI_CTRL = /[\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/g;

/** A device name for display: direction controls could disguise it or reorder the text around it. */
export const visibleName = (name) => String(name ?? "").replace(BIDI_CTRL, "");

/** Lights the new-version dot for `version`, or puts it out for none. */
export function setUpdateDot(dot, version) {
  dot.hidden = !version;
  if (version) dot.title = `새 버전 v${version} 이 있습니다`;
}

/** What the default-input button does now: "set", "reclaim" or "off". */
export function defMicAction(set, startErr, changed) {
  if (!set || startErr) return "set";
  return changed ? "reclaim" : "off";
}

/** Whether a reply of `default_mic_status` says that another device holds a role. */
export const isDefMicChanged = (st) => st?.last?.kind === "changed";

/** `defMicAction` of a page's settings copy, start error and changed flag. */
export const defMicNow = ({ cfg, startErr, dmChanged }) =>
  defMicAction(Boolean(cfg?.set_as_default_mic), Boolean(startErr), dmChanged);

/** Names the situation, so that a click's result line stays until the situation changes. */
export const defMicKey = (state) => `${defMicNow(state)}|${state.startErr ?? ""}`;

/** The `startErr` and `dmChanged` of a page's state, as they are now. */
export async function readDefMic() {
  const [error, status] = await Promise.all([
    call("default_mic_error"),
    call("default_mic_status"),
  ]);
  return { startErr: error || null, dmChanged: isDefMicChanged(status) };
}

/** Carries out `defMicNow` and enters the outcome in `state`. Rejects with the program's sentence. */
export async function applyDefMic(state) {
  const action = defMicNow(state);
  const on = action !== "off";
  if (action === "reclaim") await invoke("reclaim_default_mic");
  else await invoke("set_default_mic", { on });
  state.cfg.set_as_default_mic = on;
  state.startErr = null;
  state.dmChanged = false;
}

/** The two lines of a default-input failure. A reason that says what to do needs no `tail`. */
export function failLines(reason, tail) {
  const text = String(reason ?? "").trim();
  if (!text) return [tail, ""];
  return [text, /주세요\.?$/.test(text) ? "" : tail];
}

export const MANUAL = "윈도우 [설정 → 시스템 → 소리 → 입력]에서 직접 고를 수 있습니다.";

/** Writes `failLines` into a note line. */
export function writeFailLines(note, reason, tail) {
  const [first, second] = failLines(reason, tail);
  note.replaceChildren(first);
  if (second) note.append(element("br"), second);
}
