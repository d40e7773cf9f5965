// The settings page against a scripted backend: roll-backs, hotkey capture and the update row.
import assert from "node:assert/strict";
import { test } from "node:test";
import { MANUAL } from "../../dist/common.js";
import { openPage } from "./harness.js";

const SAVE_FAIL = "설정을 저장하지 못했습니다. 다시 시도해 주세요.";

const open = (t, options) => openPage(t, "settings.html", options);
const flip = (ui, id) => ui.page.click(`label:has(#${id})`);
const shown = (ui, ...ids) => Promise.all(ids.map((id) => ui.page.innerText(`#${id}`)));
const matches = (ui, id, selector) => ui.page.$eval(`#${id}`, (e, s) => e.matches(s), selector);

test("each switch sends its command, flips back on failure and clears its note on success", async (t) => {
  const ui = await open(t, { config: { update_early: true } });
  for (const [id, command, args, note] of [
    ["restoreMic", "set_restore_default_mic", { on: false }, "restoreNote"],
    ["ovEnabled", "set_overlay", { enabled: false, sound: true }, "ovNote"],
    ["ovSound", "set_overlay", { enabled: false, sound: false }, "ovNote"],
    ["autoStart", "set_autostart", { on: false }, "runNote"],
    ["trayMin", "set_tray_minimize", { on: false }, "runNote"],
    ["expLevels", "set_show_levels", { on: true }, "expNote"],
    ["updEarly", "set_update_early", { on: false }, "earlyNote"],
  ]) {
    const look = async () => [await ui.page.isChecked(`#${id}`), await ui.text(`#${note}`)];
    const [before] = await look();
    await ui.forgetCalls();
    await ui.hold(command);
    await flip(ui, id);
    await ui.release(command, { error: "disk full" });
    assert.deepEqual(await look(), [before, SAVE_FAIL], id);
    await flip(ui, id);
    assert.deepEqual(await look(), [!before, ""], id);
    assert.deepEqual(await ui.calls(command), [args, args]);
  }
  assert.ok(await ui.page.isVisible("#earlyRow"));
});

test("the page draws without a backend, and follows other windows without saving", async (t) => {
  const alone = await open(t, { bridge: "none" });
  assert.deepEqual(await shown(alone, "hkView", "verNum", "defMicBtn"), [
    "Ctrl+Alt+M",
    "—",
    "되돌리기",
  ]);

  const ui = await open(t);
  await ui.configure({ autostart: false, mute_hotkey: "Alt+F1" });
  await ui.fail("get_config", "busy");
  await ui.emit("config-changed");
  assert.deepEqual(
    [await ui.page.isChecked("#autoStart"), await ui.text("#hkView")],
    [false, "Alt+F1"],
  );
  assert.ok(!(await ui.allCalls()).some((c) => c.name.startsWith("set_")));
});

test("the default-input result outlives its own reload but not a new situation", async (t) => {
  const ui = await open(t, {
    replies: { default_mic_error: "못 했습니다." },
    held: ["set_default_mic"],
  });
  const cell = () => shown(ui, "defMicBtn", "defMicNote");
  assert.deepEqual(await cell(), ["설정하기", "못 했습니다.\n다시 시도하려면 「설정하기」"]);
  await ui.page.click("#defMicBtn");
  assert.ok(await ui.page.isDisabled("#defMicBtn"));
  await ui.release("set_default_mic", { error: "거절." });
  assert.deepEqual(await cell(), ["설정하기", `거절.\n${MANUAL}`]);

  await ui.reply("default_mic_error", null);
  await ui.page.click("#defMicBtn");
  await ui.emit("config-changed");
  assert.deepEqual(await cell(), ["되돌리기", "윈도우 기본 입력 장치로 설정되었습니다."]);

  await ui.reply("default_mic_status", { last: { kind: "changed" } });
  await ui.emit("default-mic");
  assert.deepEqual(await cell(), ["설정하기", ""]);
  await ui.page.click("#defMicBtn");
  assert.equal((await ui.calls("reclaim_default_mic")).length, 1);
  await ui.page.click("#defMicBtn");
  assert.deepEqual(await cell(), ["설정하기", "원래 입력 장치로 되돌렸습니다."]);
  assert.deepEqual(
    (await ui.calls("set_default_mic")).map((args) => args.on),
    [true, true, false],
  );
});

test("a captured combination is sent in the fixed order of modifiers", async (t) => {
  const ui = await open(t);
  for (const [keys, accelerator] of [
    ["Alt+Control+k", "Ctrl+Alt+K"],
    ["Shift+Control+F5", "Ctrl+Shift+F5"],
    ["Meta+Alt+Space", "Alt+Super+Space"],
    ["Control+ArrowLeft", "Ctrl+Left"],
    ["Control+Shift+Digit1", "Ctrl+Shift+!"],
  ]) {
    await ui.forgetCalls();
    await ui.page.click("#hkBtn");
    await ui.page.keyboard.press(keys);
    assert.deepEqual(await ui.calls("set_hotkey"), [{ accelerator }]);
    assert.deepEqual(await shown(ui, "hkView", "hkBtn", "hkNote"), [accelerator, "변경", ""]);
  }
});

test("a capture swallows bare keys, survives a reload and rolls a refusal back", async (t) => {
  const ui = await open(t, {
    replies: { hotkey_error: "감시 끊김" },
    failing: { set_hotkey: "단축키 형식 오류" },
  });
  const stored = ["Ctrl+Alt+M", "감시 끊김 — 앱을 다시 켜 보세요."];
  assert.deepEqual(await shown(ui, "hkView", "hkNote"), stored);
  await ui.page.click("#hkBtn");
  await ui.page.press("#fbText", "m");
  await ui.emit("config-changed");
  assert.deepEqual(
    [await ui.text("#hkView"), await ui.page.inputValue("#fbText")],
    ["키를 누르세요", ""],
  );
  assert.ok(await matches(ui, "hkNote", ".err"));
  await ui.page.keyboard.press("Shift+Escape");
  assert.deepEqual(await shown(ui, "hkView", "hkNote"), stored);
  assert.deepEqual(await ui.calls("set_hotkey"), []);

  await ui.page.click("#hkBtn");
  await ui.page.keyboard.press("Control+q");
  assert.deepEqual(await shown(ui, "hkView", "hkNote"), [
    "Ctrl+Alt+M",
    "단축키 형식 오류 — 예: Ctrl+Alt+M 처럼 적어 주세요.",
  ]);
  assert.ok(await matches(ui, "hkView", ".err:not(.listen)"));
});

test("the update button checks, then installs, until the feed changes", async (t) => {
  const ui = await open(t, {
    config: { update_early: true },
    replies: { check_update: { available: true, current: "0.2.6", latest: "0.3.0" } },
    failing: { install_update: "받지 못했습니다" },
  });
  const row = async () => [
    ...(await shown(ui, "updBtn", "updNote")),
    await ui.page.isVisible("#updDot"),
  ];
  for (let i = 0; i < 3; i++) await ui.page.click("#updBtn");
  assert.deepEqual(await row(), ["지금 업데이트", "받지 못했습니다", true]);
  assert.equal((await ui.calls("install_update")).length, 2);
  await flip(ui, "updEarly");
  assert.deepEqual(await row(), ["업데이트 확인", "", true]);
  await ui.reply("check_update", { available: false, current: "0.2.6", latest: null });
  await ui.page.click("#updBtn");
  assert.deepEqual(await row(), ["업데이트 확인", "최신 버전입니다.", false]);
  await ui.emit("update-available", "0.4.0");
  assert.equal(
    await ui.page.getAttribute("#updDot:visible", "title"),
    "새 버전 v0.4.0 이 있습니다",
  );
});

test("five separate taps within three seconds reveal the early-feed switch", async (t) => {
  const ui = await open(t);
  for (const [clickCount, taps, gap, revealed] of [
    [5, 1, 0, false],
    [1, 5, 750, false],
    [1, 5, 749, true],
  ]) {
    await ui.advance(3000);
    for (let i = 0; i < taps; i++) {
      await ui.page.click("#verTap", { clickCount });
      await ui.advance(gap);
    }
    assert.equal(await ui.page.isVisible("#earlyRow"), revealed);
  }
});
