// Takes pasted and picked screenshots into the form, strictly one after another.
import { drawImages, form, isFrozen } from "./form.js";
import { note, sel } from "./page.js";
import { IMG_READ_FAIL, encodeScreenshot } from "./screenshot.js";

const IMG_COUNT_MAX = 3;
const IMG_TOO_MANY = "사진은 3장까지 첨부할 수 있습니다.";
const IMG_DUP = "이미 첨부한 사진입니다.";
const NOT_A_PICTURE = "그림 파일이 아닙니다 — PNG·JPG 같은 그림 파일을 골라 주세요";

let imgQueue = Promise.resolve();

const isPicture = (file) => Boolean(file?.type.startsWith("image/"));
const isFull = () => form.pendingImages.length >= IMG_COUNT_MAX;

/** Gives the reason when the file is refused. */
async function takeImage(file, batch) {
  const overtaken = () => batch.gen !== form.imgGen;
  if (isFrozen() || overtaken()) return null;
  batch.at++;
  if (isFull()) return IMG_TOO_MANY;
  const position = batch.total > 1 ? ` (${batch.at}/${batch.total})` : "";
  note(sel.logNote, `사진을 첨부하는 중…${position}`);

  const { image, failure } = await encodeScreenshot(file, overtaken);
  if (overtaken()) return null;
  if (!image) return failure;
  if (isFrozen()) return null;
  if (isFull()) return IMG_TOO_MANY;
  if (form.pendingImages.some((kept) => kept.sum === image.sum)) return IMG_DUP;
  form.pendingImages.push(image);
  drawImages();
  return null;
}

function batchNote(total, fails) {
  if (!fails.length) return "";
  if (total <= 1) return fails[0];
  const head =
    fails.length === total ? `사진 ${total}장은` : `사진 ${total}장 중 ${fails.length}장은`;
  return `${head} 첨부하지 못했습니다 — ${fails[0]}`;
}

function queueImages(files) {
  const batch = { total: files.length, fails: [], gen: form.imgGen, at: 0 };
  form.imgBusy++;
  imgQueue = imgQueue.then(async () => {
    for (const file of files) {
      const failure = await takeImage(file, batch).catch(() => IMG_READ_FAIL);
      if (failure) batch.fails.push(failure);
    }
    form.imgBusy--;
    if (batch.gen === form.imgGen) note(sel.logNote, batchNote(batch.total, batch.fails), "err");
  });
}

document.addEventListener("paste", (e) => {
  if (!e.clipboardData) return;
  // Office programs offer a picture of any copied text; in the field, the text is what is meant.
  if (e.target === sel.fbText && e.clipboardData.getData("text/plain")) return;
  const files = [...e.clipboardData.items].map((item) => item.getAsFile()).filter(isPicture);
  if (!files.length) return;
  e.preventDefault();
  if (!isFrozen()) queueImages(files);
});

sel.imgPickBtn.addEventListener("click", () => {
  if (!isFrozen()) sel.imgFile.click();
});

sel.imgFile.addEventListener("change", () => {
  const files = [...sel.imgFile.files];
  sel.imgFile.value = ""; // Or choosing the same file again would raise no event.
  if (!files.length || isFrozen()) return;
  if (files.every(isPicture)) queueImages(files);
  else note(sel.logNote, NOT_A_PICTURE, "err");
});
