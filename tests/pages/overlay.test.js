// The indicator page: what it draws for each state, and which edges pop, beep or only log.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openPage } from "./harness.js";

// Real oscillators that also note their pitch, and contexts that can be counted.
function watchAudio() {
  Object.assign(window, { pitches: [], contexts: new Set() });
  const { start } = OscillatorNode.prototype;
  OscillatorNode.prototype.start = function (at) {
    window.pitches.push(this.frequency.value);
    window.contexts.add(this.context);
    start.call(this, at);
  };
}

async function open(t, script = watchAudio) {
  const ui = await openPage(t, "overlay.html", { prepare: (page) => page.addInitScript(script) });
  return {
    ...ui,
    show: (state, rest) =>
      ui.emit("overlay-state", { state, level: 0, enabled: true, sound: true, ...rest }),
    classes: () => ui.page.evaluate(() => [...document.getElementById("badge").classList].sort()),
    pitches: () => ui.page.evaluate(() => window.pitches.splice(0)),
  };
}

test("each state has its look, and only talking moves the bars", async (t) => {
  const ui = await open(t);
  const still = "6px 13px 8px 3px";
  for (const [state, level, label, bars] of [
    ["talk", 2, "", "7.8px 16.9px 10.4px 3.9px"],
    ["talk", -1, "", "1.8px 3.9px 2.4px 0.9px"],
    ["mute", 1, "음소거", still],
    ["nomic", 1, "마이크 없음", still],
    ["unknown", 1, "", still],
  ]) {
    await ui.show(state, { level });
    assert.equal((await ui.page.innerText("#badge")).trim(), label);
    const heights = await ui.page.$$eval("#logo i", (all) => all.map((i) => i.style.height));
    assert.equal(heights.join(" "), bars);
  }
  await ui.emit("overlay-state", null);
  assert.ok((await ui.classes()).includes("off"));
});

test("mute edges pop and beep, no-microphone edges only pop, the first event does neither", async (t) => {
  const ui = await open(t);
  for (const [state, classes, pitches] of [
    ["mute", ["mute"], []],
    ["nomic", ["nomic", "pop"], [660]],
    ["idle", ["pop"], []],
    ["talk", ["talk"], []],
    ["mute", ["mute", "pop"], [440, 330]],
    ["mute", ["mute"], []],
  ]) {
    await ui.show(state);
    assert.deepEqual([await ui.classes(), await ui.pitches()], [classes, pitches], state);
    await ui.advance(900);
  }
  const outcomes = (await ui.logs("F13")).filter((line) => line.includes("남("));
  assert.equal(outcomes.length, 2);
  await ui.page.waitForFunction(() => [...window.contexts].every((c) => c.state === "closed"));
});

test("the pop lasts from the last edge, and skipped beeps are logged once in 30 s", async (t) => {
  const ui = await open(t);
  await ui.show("idle");
  await ui.show("mute", { sound: false });
  await ui.advance(500);
  await ui.show("idle", { sound: false });
  await ui.advance(899);
  assert.deepEqual(await ui.classes(), ["pop"]);
  await ui.advance(30_000);
  await ui.show("mute", { enabled: false });
  await ui.show("mute");
  assert.deepEqual([await ui.classes(), await ui.pitches()], [["mute"], []]);
  assert.deepEqual(await ui.logs("F13"), [
    "알림음 꺼짐 — 건너뜀",
    "알림음 꺼짐 — 건너뜀(표시가 꺼져 있다)",
  ]);
});

test("a beep that cannot be made is logged and the badge is still drawn", async (t) => {
  const ui = await open(t, () => {
    window.AudioContext = function () {
      throw "no device";
    };
  });
  await ui.show("idle");
  await ui.show("mute");
  assert.deepEqual(await ui.classes(), ["mute", "pop"]);
  assert.deepEqual(await ui.logs("F13"), ["알림음 실패: no device"]);
});
