// The problem report's form: its text, its kept screenshots and its lock. None of it is ever logged.
import { element } from "../common.js";
import { note, sel } from "./page.js";
import { imageLabel } from "./screenshot.js";

const FB_MAX = 1000;

export const form = {
  pendingImages: [],
  fbLocked: false,
  sending: false,
  /** Raised by `clearImages`; an intake begun under an older value is dropped. */
  imgGen: 0,
  /** The pastes and picks still being taken in. */
  imgBusy: 0,
};

export const isFrozen = () => form.fbLocked || form.sending;

export function drawFbCount() {
  sel.fbCount.textContent = `${sel.fbText.value.length} / ${FB_MAX}`;
}

export function lockFeedback(on) {
  form.fbLocked = on;
  sel.fbText.readOnly = on;
  sel.fbText.classList.toggle("locked", on);
  for (const button of [sel.imgPickBtn, ...sel.fbImgs.querySelectorAll("button")]) {
    button.disabled = on;
  }
}

export const picture = (className, image) =>
  Object.assign(element("img", className), {
    src: image.data,
    alt: "보낼 화면 사진",
    decoding: "async",
  });

function removeImage(index) {
  if (isFrozen()) return;
  form.pendingImages.splice(index, 1);
  drawImages();
  note(sel.logNote, "");
}

function thumbnail(image, index) {
  const remove = element("button", "linky", "제거");
  remove.setAttribute("aria-label", `${index + 1}번째 사진 제거`);
  remove.disabled = isFrozen();
  remove.addEventListener("click", () => removeImage(index));
  const meta = element(
    "div",
    "fb-img-meta",
    element("span", "fb-img-info", imageLabel(image)),
    remove,
  );
  return element("div", "fb-img-item", picture("fb-img", image), meta);
}

export function drawImages() {
  sel.fbImgs.replaceChildren(...form.pendingImages.map(thumbnail));
  sel.fbImgs.hidden = !form.pendingImages.length;
  sel.imgNote.hidden = !form.pendingImages.some((image) => image.heavy);
}

export function clearImages() {
  form.imgGen++;
  form.pendingImages = [];
  drawImages();
}

sel.fbText.addEventListener("input", drawFbCount);
