// Turns a picture file into the WebP that a report carries, and words its size.
import { sha256Hex } from "./sha256.js";

// The program checks the first two again.
const IMG_MAX = 4 * 1024 * 1024;
const IMG_PREFIX = "data:image/webp;base64,";
const IMG_QUALITY = [0.8, 0.7, 0.6, 0.5, 0.4];
// A file this many times over the limit will not fit at any lower quality.
const IMG_HOPELESS = 3;
const IMG_EDGE_MAX = 16383;
// Below this scale the text in a screenshot is no longer readable.
const IMG_FLOOR = 2 / 3;
const IMG_STEP_PIXELS = 3840 * 2160;

export const IMG_READ_FAIL = "사진을 읽지 못했습니다 — 다른 그림 파일로 해 보세요";
const IMG_TOO_BIG = "사진 용량이 너무 커서 첨부할 수 없습니다. 화면 하나만 캡처해 주세요.";
const IMG_TOO_LONG = "사진이 너무 길어 첨부할 수 없습니다. 나눠서 캡처해 주세요.";
const IMG_NO_CANVAS = "사진을 첨부하지 못했습니다 — 너무 큰 그림입니다";
const IMG_NO_WEBP = "이 화면에서는 사진을 첨부할 수 없습니다 — 사진 없이 보내 주세요";

/** Up to three sizes `[w, h]` to try, largest first. Empty for a picture too long to stay readable. */
export function shrinkPlan(w, h) {
  if (!(w > 0 && h > 0)) return [];
  const edge = Math.min(1, IMG_EDGE_MAX / Math.max(w, h));
  if (edge < IMG_FLOOR) return [];
  const raw = w * h > IMG_STEP_PIXELS ? Math.sqrt(IMG_STEP_PIXELS / (w * h)) : 0.8;
  const step = Math.max(IMG_FLOOR, Math.min(raw, edge));
  const plan = [];
  for (const scale of [edge, step, IMG_FLOOR]) {
    const size = [w, h].map((v) => Math.min(IMG_EDGE_MAX, Math.max(1, Math.round(v * scale))));
    const last = plan.at(-1);
    if (!last || size[0] < last[0] || size[1] < last[1]) plan.push(size);
  }
  return plan;
}

/** The bitmap on a canvas of that size, or null when the web view cannot make one. */
function drawScaled(bitmap, width, height) {
  try {
    const canvas = Object.assign(document.createElement("canvas"), { width, height });
    const context = canvas.getContext("2d");
    context.imageSmoothingQuality = "high";
    context.drawImage(bitmap, 0, 0, width, height);
    return canvas;
  } catch {
    return null;
  }
}

// A web view that cannot encode WebP silently gives another type.
async function encodeWebp(canvas, quality) {
  const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/webp", quality));
  return blob?.type === "image/webp" ? blob : null;
}

function blobToDataUrl(blob) {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => resolve(null);
    reader.readAsDataURL(blob);
  });
}

/** Steps down the qualities. Gives the last WebP made, which may still be too big, or null. */
async function descendLadder(canvas, abandoned) {
  let last = null;
  for (const quality of IMG_QUALITY) {
    const blob = await encodeWebp(canvas, quality);
    if (!blob || abandoned()) break;
    last = blob;
    if (blob.size <= IMG_MAX || blob.size > IMG_HOPELESS * IMG_MAX) break;
  }
  return last;
}

async function encodeBitmap(bitmap, abandoned) {
  const plan = shrinkPlan(bitmap.width, bitmap.height);
  if (!plan.length) return { failure: IMG_TOO_LONG };
  let madeWebp = false;
  let canvasFailed = false;
  for (const [w, h] of plan) {
    const canvas = drawScaled(bitmap, w, h);
    if (!canvas) {
      canvasFailed = true;
      continue;
    }
    const blob = await descendLadder(canvas, abandoned);
    canvas.width = canvas.height = 0; // Gives the memory back at once.
    if (abandoned()) return {};
    if (blob) madeWebp = true;
    if (!blob || blob.size > IMG_MAX) continue;

    const data = await blobToDataUrl(blob);
    if (!data?.startsWith(IMG_PREFIX)) return { failure: IMG_NO_WEBP };
    const sum = sha256Hex(new TextEncoder().encode(data));
    const shrunk = w < bitmap.width || h < bitmap.height;
    const heavy = w < plan[0][0] || h < plan[0][1];
    return { image: { data, sum, w, h, bytes: blob.size, shrunk, heavy } };
  }
  if (madeWebp) return { failure: IMG_TOO_BIG };
  return { failure: canvasFailed ? IMG_NO_CANVAS : IMG_NO_WEBP };
}

/**
 * Gives `{image}`, `{failure}` with the user's sentence, or neither once `abandoned()` is true.
 * Rejects when the file is not a picture. An image is `heavy` when it was shrunk for the byte limit.
 */
export async function encodeScreenshot(file, abandoned) {
  const bitmap = await createImageBitmap(file);
  try {
    return await encodeBitmap(bitmap, abandoned);
  } finally {
    bitmap.close();
  }
}

export function bytesLabel(n) {
  if (!(n > 0)) return "0 B";
  if (n < 1024) return `${n} B`;
  if (n < 1024 * 1024) return `${(n / 1024).toFixed(1)} KB`;
  return `${(n / 1024 / 1024).toFixed(2)} MB`;
}

export const imageLabel = (im) =>
  `${im.w}×${im.h}${im.shrunk ? "(줄임)" : ""} · ${bytesLabel(im.bytes)}`;
