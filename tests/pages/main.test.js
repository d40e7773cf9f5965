// The main page against a scripted backend: orders, delays and failures that the program rarely shows.
import assert from "node:assert/strict";
import { test } from "node:test";
import { HEADSET, MIC, openPage } from "./harness.js";

const TICK = 60;
const DOWN = "입력 장치에 연결할 수 없습니다";
const WAITING = "입력 장치 연결 대기 중";
const SWITCHED = { id: 1, kind: "switched", text: "switched", close: true, err: false };
const NO_DEVICE = { id: 2, kind: "no_device", text: "no device", close: false, err: true };
const ASK = { id: 7, kind: "new", text: "change?", device: HEADSET };

const open = (t, options) => openPage(t, "index.html", options);
const flow = (rev, rest) => ({ rev, running: MIC, notice: null, ask: null, ...rest });
const down = (cause) => ({ kind: "down", text: DOWN, cause, cause_text: `why ${cause}` });
const texts = (ui, selector) => ui.page.locator(selector).allTextContents();
const count = async (ui, name) => (await ui.calls(name)).length;
const fire = (ui, type) => ui.page.evaluate((name) => dispatchEvent(new Event(name)), type);
const press = (ui, name) => ui.page.getByRole("button", { name, exact: true }).click();
const setters = async (ui) => (await ui.allCalls()).filter((c) => c.name.startsWith("set_"));
const scrolls = (ui) => ui.page.evaluate(() => document.documentElement.matches(".scroll"));

const controls = (ui) =>
  ui.page.evaluate(() => [
    ...["muteBtn", "nsToggle", "gateToggle"].map((id) => document.getElementById(id).ariaPressed),
    document.getElementById("volRange").value,
    document.getElementById("volNum").textContent,
    document.getElementById("meter").ariaValueNow,
  ]);

/** Puts the pointer at a fraction of an element's width. */
async function point(ui, selector, fraction) {
  const box = await ui.page.locator(selector).boundingBox();
  await ui.page.mouse.move(box.x + box.width * fraction, box.y + box.height / 2);
}

const gate = (on, level) => ({ on, vad: 0.4, level });
const GESTURES = [
  ["음소거", "set_mute", { on: true }, (p) => p.click("#muteBtn")],
  ["볼륨", "set_volume", { volume: 0 }, (p) => p.press("#volRange", "Home")],
  ["잡음 제거", "set_denoise", { on: false }, (p) => p.press("#nsToggle", "Space")],
  ["잡음 게이트", "set_gate", gate(false, 0.03), (p) => p.click("#gateToggle")],
  ["잡음 게이트", "set_gate", gate(true, 0.045), (p) => p.click("#meter")],
  ["잡음 게이트", "set_gate", gate(true, 0.032), (p) => p.press("#meter", "ArrowRight")],
  ["잡음 게이트", "set_gate", gate(true, 0.021), (p) => p.press("#meter", "Shift+ArrowDown")],
];

test("start-up draws the stored settings, nudges the engine and pushes the gate", async (t) => {
  const config = { volume: 1, muted: true, gate_on: false, gate_level: 1 };
  const ui = await open(t, { config, bridge: "flat", replies: { update_badge: "0.3.0" } });
  assert.deepEqual(await controls(ui), ["true", "true", "false", "71", "71%", "91"]);
  assert.deepEqual(await ui.calls("start"), [{ input: MIC }]);
  assert.deepEqual(await setters(ui), [{ name: "set_gate", args: gate(false, 1) }]);
  assert.ok(await ui.page.getByTitle("새 버전 v0.3.0 이 있습니다").isVisible());
});

test("unreadable settings show the fallback and save nothing", async (t) => {
  const ui = await open(t, { failing: { get_config: "no" } });
  assert.deepEqual(await controls(ui), ["false", "true", "true", "100", "100%", "45"]);
  assert.deepEqual(await ui.calls("start"), [{ input: MIC }]);
  assert.deepEqual(await setters(ui), []);
});

test("after unreadable settings, a gate gesture saves only the value that it changed", async (t) => {
  const config = { gate_on: false, gate_vad: 0.7, gate_level: 0.5 };
  for (const [target, saved] of [
    ["#gateToggle", [false, 0.7, "0.500"]],
    ["#meter", [false, 0.7, "0.045"]],
  ]) {
    const ui = await open(t, { config, held: ["get_config"] });
    await ui.release("get_config", { error: "no" });
    const before = await controls(ui);
    await ui.hold("get_config");
    await ui.page.click(target);
    await ui.release("get_config", { error: "no" });
    assert.deepEqual([await controls(ui), await setters(ui)], [before, []]);

    await ui.page.click(target);
    const sent = (await ui.calls("set_gate")).map((g) => [g.on, g.vad, g.level.toFixed(3)]);
    assert.deepEqual(sent, [saved]);
  }
});

test("an unmute that cannot be saved mutes the sound again", async (t) => {
  const ui = await open(t, { config: { muted: true }, failing: { set_mute: "disk full" } });
  await ui.page.click("#muteBtn");
  assert.equal(await ui.page.getAttribute("#muteBtn", "aria-pressed"), "true");
  assert.deepEqual(await ui.calls("set_mute"), [{ on: false }, { on: true }]);
  assert.deepEqual(await ui.logs("B2"), ["메인 음소거 저장 실패: disk full"]);
});

test("controls do nothing until the settings have arrived", async (t) => {
  const ui = await open(t, { held: ["get_config"], config: { volume: 0.7 } });
  const before = await controls(ui);
  for (const [, , , gesture] of GESTURES) await gesture(ui.page);
  assert.deepEqual(await controls(ui), before);
  assert.deepEqual(await setters(ui), []);
  await ui.release("get_config");
  assert.equal(await ui.text("#volNum"), "50%");
});

test("each control draws first, and rolls back and tells when the save fails", async (t) => {
  const ui = await open(t);
  const before = await controls(ui);
  for (const [item, command, args, gesture] of GESTURES) {
    await ui.forgetCalls();
    await ui.hold(command);
    await gesture(ui.page);
    assert.notDeepEqual(await controls(ui), before);
    const sent = await ui.calls(command);
    if (args.level) sent[0].level = Number(sent[0].level.toFixed(3));
    assert.deepEqual(sent, [args]);

    await ui.release(command, { error: "disk full" });
    assert.deepEqual(await controls(ui), before);
    assert.deepEqual(await ui.logs("B2"), [`메인 ${item} 저장 실패: disk full`]);
    await ui.advance(2499);
    assert.equal(await ui.text(".live.err"), `${item} 저장 실패`);
    await ui.advance(TICK + 1);
    assert.equal(await ui.text("#liveText"), "동작 중");
  }
});

test("without a bridge the page draws and rolls back", async (t) => {
  const ui = await open(t, { bridge: "none" });
  await ui.page.click("#muteBtn");
  await ui.advance(200);
  assert.equal(await ui.text("#liveText"), "음소거 저장 실패");
  assert.equal(await ui.page.getAttribute("#muteBtn", "aria-pressed"), "false");
});

test("a settings change leaves a dragged control alone, but only until its release", async (t) => {
  const ui = await open(t, { config: { volume: 0.7 } });
  await ui.forgetCalls();
  await point(ui, "#volRange", 0.5);
  await ui.page.mouse.down();
  await point(ui, "#volRange", -0.1);
  await ui.configure({ volume: 1.4 });
  assert.equal(await ui.text("#volNum"), "0%");
  await point(ui, "#volRange", 0.5);
  await ui.page.mouse.up();
  assert.deepEqual(await setters(ui), []);
  await ui.configure({ volume: 0.35 });
  assert.equal(await ui.text("#volNum"), "25%");

  await point(ui, "#meter", 0.5);
  await ui.page.mouse.down();
  await point(ui, "#meter", -0.05);
  await ui.configure({ gate_level: 0.5 });
  await ui.page.mouse.up();
  assert.deepEqual(await setters(ui), [{ name: "set_gate", args: gate(true, 0.001) }]);
});

test("outside text is never markup, and a device keeps its exact name", async (t) => {
  const markup = "<img src=x>";
  const name = `\u202e${markup}  A\u200d`;
  const replies = {
    list_inputs: [MIC, name, "Mic (ORVELLA)", "Tablet Sample"],
    consumers: { summary: markup },
  };
  const ui = await open(t, { replies });
  await ui.advance(TICK);
  assert.equal(await ui.text("#liveText"), `동작 중 · ${markup}`);
  await ui.emit(
    "mic-flow",
    flow(2, { ask: { ...ASK, text: markup }, notice: { ...SWITCHED, text: markup } }),
  );
  await ui.reply("engine_link", { ...down("exclusive"), cause_text: markup });
  await ui.advance(TICK);
  assert.deepEqual(await texts(ui, ".tx"), [markup, markup, markup]);
  assert.deepEqual(await texts(ui, "option"), [MIC, name.slice(1)]);
  await ui.page.selectOption("#inputSel", { index: 1 });
  assert.deepEqual(await ui.calls("set_input"), [{ input: name }]);
});

test("the list takes only the newest reply, and is not rebuilt without need", async (t) => {
  const ui = await open(t);
  await ui.hold("list_inputs");
  await ui.emit("devices-changed");
  await ui.advance(30_000);
  await ui.release("list_inputs", { index: 1, value: [MIC, "new"] });
  await ui.release("list_inputs", { value: ["old"] });
  assert.deepEqual(await texts(ui, "option"), [MIC, "new"]);
  const option = await ui.page.$("option");
  await ui.emit("mic-flow", flow(2));
  assert.ok(await option.evaluate((node) => node.isConnected));
});

test("a placeholder lets the running device be chosen; a failed choice is quiet", async (t) => {
  const ui = await open(t);
  for (const [state, retry, selected] of [
    [{ temp: true }, true, `임시 · ${MIC}`],
    [{ waiting: true, running: "" }, false, WAITING],
    [{}, true, `오류 · ${MIC}`],
    [{ running: HEADSET }, false, HEADSET],
  ]) {
    await ui.emit("mic-flow", flow(2, state));
    await ui.reply("engine_link", { kind: "flowing", retry });
    await ui.advance(TICK);
    assert.equal(await ui.text("option:checked"), selected);
  }
  await ui.fail("set_input", "no");
  await ui.page.selectOption("#inputSel", MIC);
  await ui.advance(TICK);
  assert.equal(await ui.text("option:checked"), HEADSET);
  assert.equal(await ui.text("#liveText"), "동작 중");
  assert.deepEqual(await ui.logs("B2"), ["메인 입력 장치 저장 실패: no"]);
});

test("the badge and the meter follow the verdict", async (t) => {
  const ui = await open(t);
  const flowing = { kind: "flowing" };
  for (const [{ link, muted = false, warming, waiting }, ...expected] of [
    [{ link: flowing }, "동작 중", "live on", "69.7%", true],
    [{ link: null }, "동작 중", "live on", "69.7%", true],
    [{ link: flowing, warming: true }, "엔진 로드 중…", "live warm", "69.7%", true],
    [{ link: flowing, warming: true, muted: true }, "음소거", "live", "69.7%", false],
    [{ link: flowing, waiting: true }, WAITING, "live err", "0%", false],
    [{ link: down(""), muted: true }, DOWN, "live err", "0%", false],
    [{ link: { kind: "down", text: "" } }, WAITING, "live err", "0%", false],
    [{ link: { kind: "starting" } }, "엔진 로드 중…", "live warm", "0%", false],
    [{ link: { kind: "off" } }, "정지됨", "live", "0%", false],
  ]) {
    await ui.reply("engine_link", link);
    await ui.reply("warming", warming);
    await ui.configure({ muted });
    await ui.emit("mic-flow", flow(2, { waiting }));
    await ui.advance(5 * TICK);
    const shown = await ui.page.evaluate(() => {
      const badge = document.getElementById("liveBadge");
      const fill = document.getElementById("meterFill");
      return [badge.textContent, badge.className, fill.style.width, !fill.matches(".below")];
    });
    assert.deepEqual(shown, expected);
  }
});

test("the cause line outlasts a short gap, and its button takes one press in 800 ms", async (t) => {
  const ui = await open(t, {
    replies: { engine_link: down("no_driver") },
    failing: { open_download_page: " no " },
  });
  for (const wait of [799, 1, 0]) {
    await press(ui, "설치 파일 받기");
    await ui.advance(wait);
  }
  for (const [cause, ms] of [
    ["", 300],
    ["no_driver", 600],
    ["exclusive", TICK],
    ["format_changed", 400],
  ]) {
    await ui.reply("engine_link", down(cause));
    await ui.advance(ms);
  }
  assert.equal(await ui.text("#causeSlot"), "why exclusive");
  await ui.advance(TICK);
  assert.equal(await ui.text("#causeSlot"), "");
  const failure = "원인 줄 단추 실패(open_download_page): no";
  assert.deepEqual(await ui.logs("D118"), [
    "화면 원인 줄: no_driver",
    failure,
    failure,
    "화면 원인 줄: exclusive",
    "화면 원인 줄: 없음",
  ]);
});

test("the level line is polled only while it is shown", async (t) => {
  const ui = await open(t);
  await ui.advance(1000);
  assert.equal(await count(ui, "live"), 0);
  await ui.configure({ show_levels: true });
  await ui.advance(8 * TICK);
  assert.deepEqual(await texts(ui, "#lvlRow:visible b"), ["-20.0 dB", "-23.5 dB"]);
  await ui.configure({ show_levels: false });
  assert.deepEqual(await texts(ui, "#lvlRow[hidden] b"), ["—", "—"]);
});

test("the loop rests while the window is away, and wakes as one loop", async (t) => {
  const ui = await open(t);
  for (const [away, back, why] of [
    [{ visible: false }, { visible: true }, "창 숨김·최소화"],
    [{ minimized: true }, { minimized: false }, "창 숨김·최소화"],
    [{ documentHidden: true }, { documentHidden: false }, "문서 숨김"],
  ]) {
    await ui.setFrame(away);
    await ui.advance(17 * TICK);
    assert.equal((await ui.logs("화면")).at(-1), `메인 창 고리 쉼(${why})`);
    await ui.forgetCalls();
    await ui.advance(6000);
    assert.equal(await count(ui, "meter"), 0);
    assert.equal(await count(ui, "window.isVisible"), 6);
    assert.equal(await count(ui, "consumers"), 5);

    await ui.setFrame(back);
    await ui.hold("window.isVisible");
    await fire(ui, "focus");
    await fire(ui, "resize");
    await ui.release("window.isVisible");
    await ui.release("window.isVisible");
    assert.equal(await count(ui, "warming"), 1);
    assert.match((await ui.logs("화면")).join(), /^메인 창 고리 다시 돎\(쉰 [67]\.\d초 · focus\)$/);
    await ui.advance(10 * TICK);
    assert.equal(await count(ui, "meter"), 11);
  }
});

test("a visibility question that hangs counts as visible", async (t) => {
  const ui = await open(t, { frame: { visible: false } });
  await ui.advance(TICK);
  await ui.hold("window.isVisible");
  await ui.advance(3000);
  assert.equal((await ui.logs("화면"))[1], "메인 창 고리 다시 돎(쉰 3.0초 · 1초 확인)");
});

test("notices share one place, and a closed or stale one never returns", async (t) => {
  const ui = await open(t);
  const state = (rev, notice) => () => ui.emit("mic-flow", flow(rev, { notice }));
  const defaultMic = (kind) => () => ui.emit("default-mic", { kind, device: MIC });
  const close = () => press(ui, "닫기");
  const steps = [
    [state(3, SWITCHED), /^switched/],
    [state(2, null), /^switched/],
    [defaultMic("changed"), /^윈도우 기본/],
    [state(3, SWITCHED), /^윈도우 기본/],
    [defaultMic("cleared"), /^$/],
    [state(4, NO_DEVICE), /^no device$/],
    [defaultMic("changed"), /^윈도우 기본/],
    [close, /^no device$/],
    [state(5, null), /^$/],
    [defaultMic("changed"), /^윈도우 기본/],
    [() => press(ui, "다시 설정"), /^윈도우 기본/],
    [state(6, { ...SWITCHED, id: 3 }), /^switched/],
    [close, /^윈도우 기본/],
    [state(7, { ...NO_DEVICE, id: 4 }), /^no device$/],
    [state(8, null), /^윈도우 기본/],
  ];
  for (const [i, [step, shown]] of steps.entries()) {
    await step();
    assert.match(await ui.text("#alertSlot"), shown, `step ${i}`);
  }
  assert.deepEqual(await ui.calls("mic_notice_close"), [{ id: 1 }, { id: 3 }]);
  assert.equal(await count(ui, "reclaim_default_mic"), 1);
});

test("a question carries the notice, and stays until the program withdraws it", async (t) => {
  const ui = await open(t, {
    replies: { mic_flow_state: flow(1, { ask: ASK, notice: NO_DEVICE }) },
  });
  await press(ui, "변경");
  await press(ui, "유지");
  assert.deepEqual(await ui.calls("mic_answer"), [
    { id: 7, change: true },
    { id: 7, change: false },
  ]);
  assert.equal(await ui.text(".ask .sub.err"), "no device");
});

test("a default-input change from before the start shows, unless overtaken", async (t) => {
  for (const [phase, overtaken, bands] of [
    ["normal", false, 1],
    ["off", false, 0],
    ["normal", true, 0],
  ]) {
    const ui = await open(t, { held: ["default_mic_status"] });
    if (overtaken) await ui.emit("default-mic", { kind: "cleared" });
    await ui.release("default_mic_status", { value: { phase, last: { kind: "changed" } } });
    assert.equal(await ui.page.locator(".alert").count(), bands);
  }
});

test("on a short screen the window settles within the work area and the cards scroll", async (t) => {
  for (const [workHeight, heights] of [
    [570, [530, 523]],
    [500, [480]],
  ]) {
    const ui = await open(t, { frame: { workHeight } });
    await ui.advance(1000);
    await fire(ui, "focus");
    await ui.advance(1000);
    assert.deepEqual(
      await ui.calls("window.setSize"),
      heights.map((height) => ({ width: 460, height })),
    );
    await ui.applySize();
    const foot = await ui.page.locator("#foot").boundingBox();
    assert.ok((await scrolls(ui)) && foot.y + foot.height < heights.at(-1));
  }
});

test("growing content moves a low window up its own monitor; a window event never does", async (t) => {
  const ui = await open(t, { frame: { scale: 2, workTop: 3000, y: 3000 } });
  await ui.advance(1000);
  await ui.setFrame({ y: 4800 });
  await ui.forgetCalls();
  await fire(ui, "focus");
  await ui.advance(1000);
  assert.equal(await count(ui, "window.setPosition"), 0);

  // The band comes up during a fit that may not move the window.
  await ui.hold("window.scaleFactor");
  await fire(ui, "focus");
  await ui.advance(100);
  await ui.emit("default-mic", { kind: "changed" });
  await ui.advance(100);
  await ui.release("window.scaleFactor");
  await ui.advance(1000);
  const height = Math.ceil((await ui.page.locator(".app").boundingBox()).height);
  assert.deepEqual(await ui.calls("window.setSize"), [{ width: 460, height }]);
  assert.deepEqual(await ui.calls("window.setPosition"), [
    { x: 100, y: 3000 + 2 * (1040 - height - 31) },
  ]);
  assert.equal(await scrolls(ui), false);
});

test("a window that will not grow scrolls instead", async (t) => {
  const ui = await open(t, { frame: { height: 500 }, failing: { "window.setSize": "refused" } });
  await ui.advance(1000);
  assert.ok(await scrolls(ui));
});

test("the footer and test-cmd open the other windows", async (t) => {
  const ui = await open(t);
  await press(ui, "사용법");
  await press(ui, "설정");
  for (const value of ["open_guide:license", "settings", "x"]) await ui.emit("test-cmd", value);
  assert.deepEqual(await ui.calls("open_guide"), [{ mode: "help" }, { mode: "license" }]);
  assert.equal(await count(ui, "open_settings"), 2);
  assert.equal((await ui.logs("F16")).at(-1), "모르는 test-cmd — 무시: x");
});
