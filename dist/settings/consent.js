// Shows what a report holds, and sends it only once the user has agreed to exactly that.
import { invoke, listen, visibleName } from "../common.js";
import { clearImages, drawFbCount, form, lockFeedback, picture } from "./form.js";
import { note, sel } from "./page.js";
import { bytesLabel, imageLabel } from "./screenshot.js";

const IMG_CHECK_FAIL = "사진을 확인하지 못했습니다 — 「보내기」를 다시 눌러 주세요";
const IMG_BUSY = "사진을 첨부하는 중입니다 — 끝난 뒤 다시 눌러 주세요";

const say = (text, kind) => note(sel.logNote, text, kind);

function showDiag(on) {
  sel.cfDiagText.hidden = !on;
  sel.cfDiagBtn.textContent = on ? "접기" : "보기";
  if (on) sel.cfDiagText.scrollTop = 0;
}

function showPictures(images) {
  sel.cfImgs.replaceChildren(...images.map((image) => picture("cf-img", image)));
  sel.cfImgs.hidden = !images.length;
}

export function closeLogConfirm() {
  sel.logConfirm.hidden = true;
  showPictures([]);
  showDiag(false);
  sel.cfDiagText.textContent = "";
  lockFeedback(false);
}

// No picture comes back from the program: the checksums prove that ours are the ones it stored.
const imagesMatch = (shown, mine) =>
  Array.isArray(shown) &&
  shown.length === mine.length &&
  mine.every((image, i) => shown[i]?.sha256 === image.sum && shown[i].len === image.data.length);

const sameImages = (a, b) => a.length === b.length && a.every((image, i) => image === b[i]);

function logSizeLine({ log_bytes, tail_bytes, truncated }) {
  const shown =
    tail_bytes >= log_bytes
      ? " — 아래에 전부 보입니다"
      : ` 중 아래에 마지막 ${bytesLabel(tail_bytes)}`;
  const cut = truncated ? " · 보낼 수 있는 크기를 넘어 앞부분은 보내지 않습니다" : "";
  return `전체 ${bytesLabel(log_bytes)}${shown}${cut}`;
}

function openPanel(preview, rows, mine) {
  sel.cfMsg.textContent = `${preview.message_chars}자`;
  sel.cfImg.textContent = rows.length
    ? `${rows.length}장 · ${rows.map(imageLabel).join(" / ")}`
    : "없음";
  showPictures(mine);
  sel.cfDiag.textContent = bytesLabel(preview.diag_bytes);
  sel.cfDiagText.textContent = preview.diag ?? "";
  showDiag(false);
  sel.cfVer.textContent = `v${preview.app_version}`;
  sel.cfWin.textContent = preview.windows;
  sel.cfMic.textContent = visibleName(preview.mic_name);
  sel.cfSize.textContent = logSizeLine(preview);
  sel.cfLog.textContent = preview.log_tail || "(오류 기록이 비어 있습니다)";
  sel.logConfirm.hidden = false;
  sel.logAgree.scrollIntoView({ block: "nearest" });
  sel.cfLog.scrollTop = sel.cfLog.scrollHeight;
}

/** Has the program build and store the report, and shows it. Rejects with the user's sentence. */
async function fillLogPreview() {
  lockFeedback(true);
  say("보낼 내용을 확인하는 중…");
  const mine = [...form.pendingImages];
  const preview = await invoke("report_preview", {
    message: sel.fbText.value,
    images: mine.map(({ data, shrunk }) => ({ data, shrunk })),
  });
  const rows = preview.images ?? [];
  if (!imagesMatch(rows, mine)) {
    closeLogConfirm();
    throw IMG_CHECK_FAIL;
  }
  say("");
  openPanel(preview, rows, mine);
}

async function togglePanel() {
  if (form.sending) return;
  if (!sel.logConfirm.hidden) return closeLogConfirm();
  // A screenshot still being taken would be left out without a word.
  if (form.imgBusy > 0) return say(IMG_BUSY);
  sel.logSendBtn.disabled = true;
  try {
    await fillLogPreview();
  } catch (e) {
    lockFeedback(false);
    say(String(e), "err");
  }
  sel.logSendBtn.disabled = false;
}

function whyShownAgain(refusal) {
  if (refusal.includes("글이 바뀌")) {
    return "적어 주신 글이 바뀌어 다시 보여 드렸습니다 — 확인 뒤 다시 동의해 주세요";
  }
  if (refusal.includes("사진이 바뀌")) {
    return "사진이 바뀌어 다시 보여 드렸습니다 — 확인 뒤 다시 동의해 주세요";
  }
  return "그 사이에 기록이 바뀌었을 수 있어 다시 보여 드렸습니다 — 확인 뒤 눌러 주세요";
}

async function onRefused(refusal) {
  say(refusal, "err");
  if (!refusal.includes("다시 확인")) return;
  try {
    await fillLogPreview();
    say(whyShownAgain(refusal), "err");
  } catch (e) {
    say(String(e), "err");
  }
}

function setSending(on) {
  form.sending = sel.logAgree.disabled = sel.logCancel.disabled = on;
}

async function sendReport() {
  if (form.sending) return;
  setSending(true);
  const message = sel.fbText.value;
  const agreed = [...form.pendingImages];
  say(agreed.length ? "보내는 중… 사진이 크면 조금 걸립니다" : "보내는 중…");
  try {
    const image_lens = agreed.map((image) => image.data.length);
    const result = await invoke("send_report", { message, image_lens });
    closeLogConfirm();
    // Only what was sent is cleared.
    if (sel.fbText.value === message) sel.fbText.value = "";
    drawFbCount();
    if (sameImages(form.pendingImages, agreed)) clearImages();
    say(result.text, result.images_failed > 0 ? "warn" : "ok");
  } catch (e) {
    await onRefused(String(e));
  }
  setSending(false);
}

function onProgress(payload) {
  // A late event must not cover the result.
  if (!form.sending || !Array.isArray(payload)) return;
  const [number, total, attempt] = payload;
  if (number > 0 && total > 0) {
    say(`사진 보내는 중… (${number}/${total}${attempt > 1 ? " · 다시 시도" : ""})`);
  }
}

sel.logSendBtn.addEventListener("click", togglePanel);
sel.cfDiagBtn.addEventListener("click", () => showDiag(sel.cfDiagText.hidden));
sel.logAgree.addEventListener("click", sendReport);
sel.logCancel.addEventListener("click", () => {
  if (form.sending) return;
  closeLogConfirm();
  say("");
});
listen("report-progress", onProgress);
