// The update prompt: neither a failed skip nor a failed install may trap the user.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openPage } from "./harness.js";

const disabled = (ui) => ui.page.$$eval("button", (all) => all.map((b) => b.disabled));

test("the version is shown as text, and a failed skip still closes the window", async (t) => {
  const version = "<i>0.3</i>";
  const failing = { update_skip: "no save", update_prompt_close: "gone" };
  const ui = await openPage(t, `update.html?v=${encodeURIComponent(version)}`, { failing });
  assert.equal(await ui.text("h1"), `새 버전 ${version} 가 있습니다`);
  await ui.page.click("#later");
  assert.deepEqual(await ui.calls("update_skip"), [{ version }]);
  assert.equal((await ui.calls("update_prompt_close")).length, 1);
});

test("a failed install says why and frees both buttons", async (t) => {
  const ui = await openPage(t, "update.html", { held: ["install_update"] });
  assert.equal(await ui.text("#ver"), "—");
  await ui.page.click("#now");
  assert.deepEqual(await disabled(ui), [true, true]);
  await ui.release("install_update", { error: "받지 못했습니다" });
  assert.equal(await ui.text(".note.err"), "받지 못했습니다");
  assert.deepEqual(await disabled(ui), [false, false]);
  await ui.page.click("#now");
  assert.equal(await ui.text(".note:not(.err)"), "설치를 마쳤습니다 — 앱이 다시 시작됩니다.");
  assert.deepEqual(await disabled(ui), [true, true]);
});
