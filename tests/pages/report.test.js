// The problem report: taking screenshots in, and sending nothing but what the user agreed to.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { test } from "node:test";
import { bytesLabel, shrinkPlan } from "../../dist/settings/screenshot.js";
import { sha256Hex } from "../../dist/settings/sha256.js";
import { openPage } from "./harness.js";

const MIB = 1024 * 1024;
const PREVIEW = {
  app_version: "0.2.6",
  windows: "Windows 11 (10.0.22631)",
  mic_name: "\u202e<i>mic</i>",
  log_tail: "last line",
  tail_bytes: 4000,
  log_bytes: 180 * 1024,
  truncated: true,
  message_chars: 2,
  images: [],
  diag: "facts",
  diag_bytes: 5,
};

const sha256 = (data) => createHash("sha256").update(data).digest("hex");
const open = (t, options) =>
  openPage(t, "settings.html", { replies: { report_preview: PREVIEW }, ...options });
const labels = (ui) => ui.page.locator(".fb-img-info").allTextContents();
const line = (ui) =>
  ui.page.$eval("#logNote", (e) => [e.textContent, e.hidden ? "" : (e.classList[1] ?? "")]);
const panel = async (ui) => ({
  open: await ui.page.isVisible("#logConfirm"),
  locked: !(await ui.page.isEditable("#fbText")),
});

/** Pastes one PNG of each width, 60 px high. A width of 0 stands for a damaged file. */
const startPaste = (ui, widths, { target = "body", text = "" } = {}) =>
  ui.page.evaluate(
    async ([widths, target, text]) => {
      const clipboardData = new DataTransfer();
      if (text) clipboardData.setData("text/plain", text);
      for (const width of widths) {
        const canvas = new OffscreenCanvas(width || 1, 60);
        canvas.getContext("2d").fillRect(0, 0, 20, 20);
        const bytes = width ? await canvas.convertToBlob() : "damaged";
        clipboardData.items.add(new File([bytes], "shot.png", { type: "image/png" }));
      }
      const event = new ClipboardEvent("paste", { clipboardData, bubbles: true, cancelable: true });
      document.querySelector(target).dispatchEvent(event);
    },
    [widths, target, text],
  );

/** Pastes, and waits until the batch has closed. */
async function paste(ui, widths, options) {
  await startPaste(ui, widths, options);
  await ui.page.locator("#logNote", { hasText: "첨부하는 중" }).waitFor({ state: "detached" });
}

/** Makes the encoder give files of these sizes in turn (0: not WebP), and notes what it is asked. */
const scriptEncoder = (ui, sizes) =>
  ui.page.evaluate((sizes) => {
    window.asked = [];
    HTMLCanvasElement.prototype.toBlob = function (done, type, quality) {
      window.asked.push(`${this.width}@${quality}`);
      const size = sizes.shift();
      done(new Blob([new Uint8Array(size)], { type: size ? type : "image/png" }));
    };
  }, sizes);

/** The rows that the program would answer for the attached screenshots. */
async function rowsOf(ui) {
  const sources = await ui.page.$$eval(".fb-img", (all) => all.map((img) => img.src));
  return sources.map((data) => ({
    sha256: sha256(data),
    len: data.length,
    w: 9,
    h: 6,
    bytes: 2048,
    shrunk: true,
  }));
}

test("the checksum is SHA-256 at every padding boundary", () => {
  for (const length of [0, 1, 55, 56, 63, 64, 65, 119, 120, 100_003]) {
    const bytes = Uint8Array.from({ length }, (_, i) => i * 131 + 7);
    assert.equal(sha256Hex(bytes), sha256(bytes), `${length} bytes`);
  }
});

test("the size plan keeps text readable and within WebP's longest side", () => {
  for (const [w, h, plan] of [
    [3840, 2160, "3840,2160 3072,1728 2560,1440"],
    [4000, 3000, "4000,3000 3326,2494 2667,2000"],
    [7680, 4320, "7680,4320 5120,2880"],
    [20000, 1000, "16383,819 13333,667"],
    [24574, 100, "16383,67"],
    [24575, 100, ""],
    [2, 2, "2,2 1,1"],
    [0, 5, ""],
  ]) {
    assert.equal(shrinkPlan(w, h).join(" "), plan);
  }
  assert.deepEqual([0, 1023, 1024, 4 * MIB].map(bytesLabel), [
    "0 B",
    "1023 B",
    "1.0 KB",
    "4.00 MB",
  ]);
});

test("the ladder lowers the quality, then the size, and gives up on the hopeless", async (t) => {
  const ui = await open(t);
  const asked = () => ui.page.evaluate(() => window.asked.join(" "));
  const hopeless = 12 * MIB + 1;
  for (const [sizes, failure] of [
    [[hopeless, hopeless, hopeless], /^사진 용량이 너무 커서/],
    [[0, 0, 0], /^이 화면에서는/],
  ]) {
    await scriptEncoder(ui, sizes);
    await paste(ui, [90]);
    assert.equal(await asked(), "90@0.8 72@0.8 60@0.8");
    assert.match(await ui.text("#logNote.err"), failure);
  }
  await scriptEncoder(ui, [12 * MIB, ...Array(5).fill(4 * MIB + 1), 4 * MIB]);
  await paste(ui, [90]);
  assert.equal(await asked(), "90@0.8 90@0.7 90@0.6 90@0.5 90@0.4 72@0.8 72@0.7");
  assert.deepEqual(await labels(ui), ["72×48(줄임) · 4.00 MB"]);
  assert.ok(await ui.page.isVisible("#imgNote"));
});

test("a batch keeps its good pictures in order and reports the rest once", async (t) => {
  const ui = await open(t);
  const widths = async () => (await labels(ui)).map((label) => parseInt(label));
  await paste(ui, [70], { target: "#fbText", text: "cells" });
  await paste(ui, [80]);
  await paste(ui, [80]);
  assert.deepEqual(await line(ui), ["이미 첨부한 사진입니다.", "err"]);
  await paste(ui, [0, 82, 81, 83]);
  assert.match(await ui.text("#logNote"), /^사진 4장 중 2장은 첨부하지 못했습니다 — 사진을 읽지/);
  assert.deepEqual(await widths(), [80, 82, 81]);
  await paste(ui, [84, 85]);
  assert.match(await ui.text("#logNote"), /^사진 2장은 첨부하지 못했습니다 — 사진은 3장까지/);
  await ui.page.getByLabel("2번째 사진 제거").click();
  await ui.page.setInputFiles("#imgFile", {
    name: "a.txt",
    mimeType: "text/plain",
    buffer: Buffer.from("a"),
  });
  assert.match(await ui.text("#logNote"), /^그림 파일이 아닙니다/);
  assert.deepEqual(await widths(), [80, 81]);
});

test("nothing is sent before consent, and a sent report empties the form", async (t) => {
  const ui = await open(t, { held: ["send_report"] });
  await ui.page.fill("#fbText", "😀");
  assert.equal(await ui.text("#fbCount"), "2 / 1000");
  await paste(ui, [80]);
  const images = await rowsOf(ui);
  await ui.reply("report_preview", { ...PREVIEW, images });
  await ui.page.click("#logSendBtn");
  await ui.emit("config-changed");
  await paste(ui, [90]);
  assert.deepEqual(await panel(ui), { open: true, locked: true });
  const [asked] = await ui.calls("report_preview");
  assert.deepEqual([asked.message, sha256(asked.images[0].data)], ["😀", images[0].sha256]);
  assert.deepEqual(await ui.page.locator(".cf-list b").allTextContents(), [
    "2자",
    "v0.2.6",
    PREVIEW.windows,
    "<i>mic</i>",
    "전체 180.0 KB 중 아래에 마지막 3.9 KB · 보낼 수 있는 크기를 넘어 앞부분은 보내지 않습니다",
    "1장 · 9×6(줄임) · 2.0 KB",
    "5 B",
  ]);
  assert.deepEqual(await ui.calls("send_report"), []);

  await ui.page.dblclick("#logAgree");
  await ui.page.click("#logSendBtn");
  await ui.emit("report-progress", [1, 1, 2]);
  assert.deepEqual(await line(ui), ["사진 보내는 중… (1/1 · 다시 시도)", ""]);
  assert.deepEqual(await ui.calls("send_report"), [{ message: "😀", image_lens: [images[0].len] }]);
  await ui.release("send_report", { value: { text: "보냈습니다", images_failed: 1 } });
  await ui.emit("report-progress", [1, 1, 1]);
  assert.deepEqual(await line(ui), ["보냈습니다", "warn"]);
  assert.deepEqual(await panel(ui), { open: false, locked: false });
  assert.deepEqual([await ui.text("#fbCount"), await labels(ui)], ["0 / 1000", []]);
});

test("the panel stays shut for screenshots that differ or are still being taken", async (t) => {
  const ui = await open(t);
  await paste(ui, [80, 81]);
  const [a, b] = await rowsOf(ui);
  for (const images of [[a], [b, a], [a, { ...b, len: 1 }], [a, { ...b, sha256: a.sha256 }]]) {
    await ui.reply("report_preview", { ...PREVIEW, images });
    await ui.page.click("#logSendBtn");
    assert.match(await ui.text("#logNote.err"), /^사진을 확인하지 못했습니다/);
    assert.deepEqual(await panel(ui), { open: false, locked: false });
  }
  await ui.page.evaluate(() => void (HTMLCanvasElement.prototype.toBlob = () => {}));
  await startPaste(ui, [82]);
  await ui.page.click("#logSendBtn");
  assert.deepEqual(await line(ui), ["사진을 첨부하는 중입니다 — 끝난 뒤 다시 눌러 주세요", ""]);
  assert.equal((await ui.calls("report_preview")).length, 4);
});

test("a refusal keeps the text, and shows a fresh preview only when it asks for one", async (t) => {
  const ui = await open(t);
  await ui.page.fill("#fbText", "잡음");
  await ui.page.click("#logSendBtn");
  for (const [refusal, previews, told] of [
    ["보낼 내용을 먼저 확인해 주세요", 0, /^보낼 내용을 먼저/],
    ["적어 주신 글이 바뀌었습니다 — 「보내기」로 다시 확인해 주세요", 1, /^적어 주신 글이 바뀌어/],
    ["사진이 바뀌었습니다 — 다시 확인해 주세요", 1, /^사진이 바뀌어/],
    ["확인한 지 오래되었습니다 — 「보내기」로 다시 확인해 주세요", 1, /^그 사이에/],
  ]) {
    await ui.forgetCalls();
    await ui.fail("send_report", refusal);
    await ui.page.click("#logAgree");
    assert.match(await ui.text("#logNote.err"), told);
    assert.equal((await ui.calls("report_preview")).length, previews);
    assert.equal((await ui.calls("send_report")).length, 1);
    assert.deepEqual(await panel(ui), { open: true, locked: true });
  }
  await ui.page.click("#logCancel");
  await ui.fail("report_preview", "방금 보냈습니다");
  await ui.page.click("#logSendBtn");
  assert.deepEqual(await line(ui), ["방금 보냈습니다", "err"]);
  assert.deepEqual(await panel(ui), { open: false, locked: false });
  assert.equal(await ui.page.inputValue("#fbText"), "잡음");
});
