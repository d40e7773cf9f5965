// The cell that makes the virtual microphone the Windows default input, or gives the role back.
import {
  MANUAL,
  applyDefMic,
  defMicKey,
  defMicNow,
  readDefMic,
  writeFailLines,
} from "../common.js";
import { note, sel, state } from "./page.js";

// The situation for which the note was written. The note outlives the reloads that a click causes.
let defMicShown = null;

export function drawDefMic() {
  const ours = defMicNow(state) === "off";
  sel.defMicBtn.textContent = ours ? "되돌리기" : "설정하기";
  sel.defMicBtn.classList.toggle("on", ours);
}

function defMicFail(reason, tail) {
  writeFailLines(sel.defMicNote, reason, tail);
  sel.defMicNote.className = "set-note err";
  sel.defMicNote.hidden = false;
}

export async function refreshDefMic() {
  if (!state.cfg) return;
  Object.assign(state, await readDefMic());
  if (defMicKey(state) !== defMicShown) {
    if (state.startErr) defMicFail(state.startErr, "다시 시도하려면 「설정하기」");
    else note(sel.defMicNote, "");
    defMicShown = defMicKey(state);
  }
  drawDefMic();
}

sel.defMicBtn.addEventListener("click", async () => {
  if (!state.cfg) return;
  sel.defMicBtn.disabled = true;
  try {
    await applyDefMic(state);
    const done = state.cfg.set_as_default_mic
      ? "윈도우 기본 입력 장치로 설정되었습니다."
      : "원래 입력 장치로 되돌렸습니다.";
    note(sel.defMicNote, done, "ok");
  } catch (e) {
    defMicFail(e, MANUAL);
  }
  defMicShown = defMicKey(state);
  sel.defMicBtn.disabled = false;
  drawDefMic();
});
