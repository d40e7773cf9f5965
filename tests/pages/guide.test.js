// The help page: its default-input button, and licence texts that arrive late or not at all.
import assert from "node:assert/strict";
import { test } from "node:test";
import { MANUAL } from "../../dist/common.js";
import { openPage } from "./harness.js";

const RESTORES = "앱을 종료하면 원래 입력 장치로 되돌립니다.";
const cell = async (ui) => [await ui.text("#hDefMic"), await ui.page.innerText("#hDefMicNote")];

function holdFetches() {
  window.fetches = [];
  window.fetch = (file) =>
    new Promise((resolve, reject) => window.fetches.push({ file, resolve, reject }));
}

test("the button sets or reclaims, and its result stays until the situation changes", async (t) => {
  const ui = await openPage(t, "guide.html", {
    replies: { default_mic_error: "못 했습니다." },
    failing: { set_default_mic: "다시 설치해 주세요." },
  });
  assert.deepEqual(await cell(ui), ["기본 입력 장치로 설정", `못 했습니다.\n${MANUAL}`]);
  await ui.page.click("#hDefMic");
  await ui.emit("config-changed");
  assert.deepEqual(await cell(ui), ["기본 입력 장치로 설정", "다시 설치해 주세요."]);

  await ui.reply("default_mic_error", null);
  await ui.reply("default_mic_status", { last: { kind: "changed" } });
  await ui.emit("default-mic");
  assert.deepEqual(await cell(ui), ["기본 입력 장치로 설정", RESTORES]);
  await ui.page.click("#hDefMic");
  await ui.reply("default_mic_status", { last: { kind: "cleared" } });
  await ui.emit("default-mic");
  await ui.page.click("#hDefMic");
  assert.deepEqual(await cell(ui), [
    "설정되어 있습니다",
    "윈도우 기본 입력 장치가 ORVELLA로 설정되었습니다.",
  ]);
  assert.deepEqual(await ui.calls("set_default_mic"), [{ on: true }]);
  assert.equal((await ui.calls("reclaim_default_mic")).length, 1);

  await ui.configure({ set_as_default_mic: false, restore_default_mic_on_exit: false });
  assert.ok(await ui.page.isHidden("#hDefMicNote"));
});

test("only the last chosen licence is shown, and it survives a change of mode", async (t) => {
  const prepare = (page) => page.addInitScript(holdFetches);
  const ui = await openPage(t, "guide.html?mode=license", { prepare });
  const answer = (index, text) =>
    ui.page.evaluate(([i, body]) => window.fetches[i].resolve({ text: () => body }), [index, text]);
  await ui.page.click("text=WIL");
  await answer(1, "<b>MIT</b>");
  await answer(0, "late");
  await ui.emit("guide-mode", "help");
  assert.ok(await ui.page.isHidden("#license"));
  await ui.emit("guide-mode", "license");
  assert.deepEqual(
    [await ui.text("#licTabs .on"), await ui.text("#licText")],
    ["WIL", "<b>MIT</b>"],
  );

  await ui.page.click("text=WIL");
  await ui.page.evaluate(() => window.fetches[2].reject(new TypeError("unreadable")));
  assert.match(await ui.text("#licText"), /^라이선스 원문을 불러오지 못했습니다/);
  await ui.page.click("#lClose");
  assert.equal((await ui.calls("guide_close")).length, 1);
});
