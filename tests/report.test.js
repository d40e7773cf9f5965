// A problem report, from the settings page to the maker's host.
import assert from "node:assert/strict";
import os from "node:os";
import { test } from "node:test";

import { runningApp } from "./app/fixtures.js";

const MESSAGE = "소리가 끊깁니다 😀";
const SEND_FAILED = "보내지 못했습니다. 잠시 뒤 다시 보내 주세요.";
const RECEIPT = { ok: true, no: 42, id: "r-1", upload: "ticket" };

/** The settings page with a text and a screenshot in its form. */
async function filledForm(t) {
  const { bed, app } = await runningApp(t, { testbed: { host: true } });
  const page = await app.openSettings();
  await page.fill("#fbText", MESSAGE);
  const buffer = await app.main.screenshot();
  await page.setInputFiles("#imgFile", { name: "shot.png", mimeType: "image/png", buffer });
  await page.locator(".fb-img").waitFor();
  return {
    bed,
    app,
    page,
    posts: () => bed.host.requests.filter(({ url }) => url.startsWith("/api/")),
    says: (hasText) => page.locator("#logNote", { hasText }).waitFor({ timeout: 120_000 }),
    async preview() {
      if (!(await page.isVisible("#logAgree"))) await page.click("#logSendBtn");
      await page.locator("#logAgree").waitFor();
    },
  };
}

test("what arrives is what was shown, and only after consent", async (t) => {
  const { bed, app, page, posts, says, preview } = await filledForm(t);
  Object.assign(bed.host.routes, { "/api/log": RECEIPT, "/api/log/image": { ok: true } });
  await app.invoke("open_log_dir"); // Puts the profile's path into the log.
  await preview();
  const shown = await page.locator("#logConfirm").textContent();
  const picture = await page.getAttribute(".fb-img", "src");
  await bed.logged("이 본문·사진만 나간다");
  assert.deepEqual(posts(), []);

  await page.click("#logAgree");
  await says("보냈습니다(접수 번호 #42)");
  assert.deepEqual(
    posts().map(({ url, headers }) => [url, headers["x-velk-key"], headers["content-type"]]),
    ["/api/log", "/api/log/image"].map((url) => [url, bed.host.reportKey, "application/json"]),
  );
  const [report, image] = posts().map(({ body }) => JSON.parse(body));
  assert.deepEqual(image, { id: "r-1", upload: "ticket", index: 0, data: picture });
  assert.equal(report.message, MESSAGE);
  assert.equal(report.images[0].bytes, Buffer.from(picture.split(",")[1], "base64").length);
  assert.ok(shown.includes(report.diag) && shown.includes(report.log.slice(-1000)));
  assert.doesNotMatch(report.log, /이 본문·사진만 나간다/);
  assert.match(report.diag, /Desk/);

  const sent = `${report.log}${report.diag}`.toLowerCase();
  for (const secret of [`users\\${os.userInfo().username}`, os.hostname(), bed.host.reportKey])
    assert.ok(!sent.includes(secret.toLowerCase()), `${secret} was sent`);
  assert.ok(!bed.log.includes(bed.host.reportKey));

  await page.fill("#fbText", "again");
  await page.click("#logSendBtn");
  await says("방금 보냈습니다(접수 번호 #42) — 10분 뒤에");
  assert.equal(await page.inputValue("#fbText"), "again");
  await app.quit();
});

test("each failure has its sentence and keeps what was typed", async (t) => {
  const { bed, app, page, posts, says, preview } = await filledForm(t);

  await t.test("a hung audio service costs its own section only", async () => {
    bed.audio.faults.list = "hang";
    const { diag } = await app.invoke("report_preview", { message: "", images: [] });
    assert.match(diag, /못 봄\(시간 초과\)/);
    assert.ok(Buffer.byteLength(diag) <= 8192);
  });

  const elsewhere = `https://${bed.host.address.replace("localhost", "127.0.0.1")}/api/elsewhere`;
  for (const [name, route, cause, sentence = SEND_FAILED] of [
    ["a refusal", (response) => response.writeHead(500).end(), "응답 500"],
    [
      "the daily limit",
      (response) => response.writeHead(429).end('{"reason":"daily"}'),
      "reason=daily",
      "오늘 보낼 수 있는 횟수를 넘었습니다",
    ],
    [
      "a redirect to another host",
      (response) => response.writeHead(307, { location: elsewhere }).end(),
      "응답 307",
    ],
    ["a time-out", () => {}, "시간 초과"],
  ]) {
    await t.test(name, async () => {
      const before = bed.log.length;
      bed.host.routes["/api/log"] = route;
      await preview();
      await page.click("#logAgree");
      await says(sentence);
      await bed.logged(new RegExp(`「보내기」 → 실패.*${cause}`), before);
      assert.equal(await page.inputValue("#fbText"), MESSAGE);
    });
  }

  await t.test("a screenshot that fails twice", async () => {
    bed.host.routes["/api/log"] = RECEIPT;
    bed.host.routes["/api/log/image"] = (response) => response.writeHead(503).end();
    await preview();
    await page.click("#logAgree");
    await says("보냈습니다(접수 번호 #42). 사진 1장은 보내지 못했습니다.");
    assert.equal(posts().filter(({ url }) => url === "/api/log/image").length, 2);
  });
});

test("the shipped program asks its tool, and refuses what may not be sent", async (t) => {
  const { app } = await runningApp(t);
  const preview = (message, ...files) =>
    app.invoke("report_preview", {
      message,
      images: files.map((file) => ({ data: `data:image/webp;base64,${file.toString("base64")}` })),
    });
  assert.match((await preview("")).diag, /설치 도구 : device present/);

  const address = await app.main.evaluate(() =>
    document.createElement("canvas").toDataURL("image/webp"),
  );
  const webp = Buffer.from(address.split(",")[1], "base64");
  assert.equal((await preview("", webp)).images[0].w, 300);
  await assert.rejects(preview("", webp.subarray(0, -10)), /사진 형식이 다릅니다/);
  await assert.rejects(preview("", await app.main.screenshot()), /사진 형식이 다릅니다/);
  await assert.rejects(preview("", Buffer.concat([webp], 2 ** 22 + 1)), /사진 용량이 너무 커서/);
  await assert.rejects(preview("😀".repeat(501)), /글이 1000자를 넘습니다/);
});
