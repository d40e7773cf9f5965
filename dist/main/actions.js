// Sending what the user asked for, and telling when it failed.
import { call, element, invoke } from "../common.js";
import { state } from "./state.js";

const FLASH_MS = 2500;

export const log = (tag, msg) => call("ui_log", { tag, msg });

export const failureText = (e) => String(e?.message || (e ?? ""));

/** Unlike `call`, lets a failure through, because the caller has to roll back. */
export async function save(name, args) {
  if (!invoke) throw new Error("백엔드에 연결되지 않았습니다");
  return invoke(name, args);
}

export function saveFailed(what, e, quiet = false) {
  if (!quiet) {
    state.flashMsg = `${what} 저장 실패`;
    state.flashUntil = Date.now() + FLASH_MS;
  }
  const line = `${what} 저장 실패: ${failureText(e)}`;
  console.error(line);
  log("B2", `메인 ${line}`);
}

export function makeBtn(label, onClick, cls) {
  const button = element("button", cls, label);
  button.type = "button";
  button.addEventListener("click", onClick);
  return button;
}
