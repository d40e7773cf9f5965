// The mute hotkey and the indicator over another program, and the settings and help windows.
import assert from "node:assert/strict";
import { test } from "node:test";

import { KEY, VIRTUAL_MIC, isSilent, speechInNoise, startApp, until } from "../testbed/index.js";
import { hears, runningApp } from "./app/fixtures.js";

const WS_EX = { topmost: 0x8, transparent: 0x20, noActivate: 0x8000000 };
const isIndicator = ({ title }) => title === "ORVELLA 표시";
const toggles = (bed) => bed.log.match(/단축키 눌림/g)?.length ?? 0;

async function indicatorShows(bed, state) {
  const classes = state === "idle" ? ":not(.talk, .mute, .nomic)" : `.${state}`;
  await (await bed.page("overlay")).locator(`#badge${classes}`).waitFor();
}

test("a user in a game mutes with a key", async (t) => {
  let { bed, app, microphone } = await runningApp(t);
  await hears(bed, microphone);
  const game = await bed.desktop.game();

  await t.test("the indicator comes above the game, without its focus or its clicks", async () => {
    await bed.logged("게임 감지 → 재상승 (게임 진입)");
    const windows = await until(async () => {
      const shown = (await bed.desktop.windows()).filter(({ visible }) => visible);
      return isIndicator(shown[0]) && shown;
    }, "the indicator on top");
    const { x, y, width, height, exStyle } = windows[0];
    assert.deepEqual([x, y, width, height], [1770, 56, 130, 34]);
    for (const [name, bit] of Object.entries(WS_EX)) assert.ok(exStyle & bit, name);
    assert.equal(windows.find(({ foreground }) => foreground).title, "game");
  });

  await t.test("the key silences, shows, beeps and is saved; held, it toggles once", async () => {
    const m = "M".charCodeAt();
    await bed.desktop.keys(KEY.ctrl, KEY.alt, m, m, m, m, -m, -KEY.alt, -KEY.ctrl);
    await bed.driver.hears(isSilent, "the mute", 50);
    await indicatorShows(bed, "mute");
    await app.main.locator('#muteBtn[aria-pressed="true"]').waitFor();
    await bed.logged("알림음 재생 시도");
    assert.equal(bed.config.muted, true);
    assert.equal(toggles(bed), 1);
  });

  await t.test(
    "a refused accelerator says why; a captured one replaces the old at once",
    async () => {
      const settings = await app.openSettings();
      await settings.locator("#hkView", { hasText: "Ctrl+Alt+M" }).waitFor();
      await settings.click("#hkBtn");
      await settings.dispatchEvent("body", "keydown", { ctrlKey: true, key: "AudioVolumeMute" });
      await settings.locator("#hkNote", { hasText: "단축키로 쓸 수 없는 키다" }).waitFor();
      await bed.desktop.chord(KEY.ctrl, KEY.alt, "M");
      await hears(bed, microphone);

      await settings.click("#hkBtn");
      await settings.keyboard.press("Control+Shift+K");
      await until(() => bed.config.mute_hotkey === "Ctrl+Shift+K");
      await bed.desktop.chord(KEY.ctrl, KEY.alt, "M");
      await bed.desktop.chord(KEY.ctrl, KEY.shift, "K");
      await until(() => bed.config.muted);
      assert.equal(toggles(bed), 3);
    },
  );

  await t.test(
    "after a restart the indicator knows of the mute, and the new key works",
    async () => {
      await game.kill();
      await app.quit();
      app = await startApp(bed);
      await indicatorShows(bed, "mute");
      await bed.desktop.chord(KEY.ctrl, KEY.alt, "M");
      await bed.desktop.chord(KEY.ctrl, KEY.shift, "K");
      await hears(bed, microphone);
      assert.equal(toggles(bed), 4);
    },
  );

  await t.test("the indicator goes talking, idle and to no microphone", async () => {
    await app.invoke("set_gate", { on: true, vad: 0.4, level: 0.03 });
    await app.invoke("set_denoise", { on: true });
    microphone.play(speechInNoise());
    await indicatorShows(bed, "talk");
    await indicatorShows(bed, "idle");
    microphone.unplug();
    await indicatorShows(bed, "nomic");
    microphone.plug();
    await indicatorShows(bed, "talk");
  });
  await app.quit();
});

test("every switch of the settings page does what it says", async (t) => {
  const { bed, app, microphone } = await runningApp(t);
  const settings = await app.openSettings();
  const flip = async (id, key) => {
    const before = bed.config[key];
    await until(
      async () => (await settings.isChecked(`#${id}`)) === before,
      `${id} to show its setting`,
    );
    await settings.locator(`label:has(#${id})`).click();
    await until(() => bed.config[key] === !before, `${key} to be saved`);
  };

  await t.test("starting with Windows", async () => {
    const entry = () =>
      bed.wine.readRegistry(
        String.raw`HKCU\Software\Microsoft\Windows\CurrentVersion\Run`,
        "ORVELLA",
      );
    assert.match(await entry(), /^".*\\orvella\.exe" --autostart$/);
    await flip("autoStart", "autostart");
    assert.equal(await entry(), null);
  });

  await t.test("the indicator and its sound", async () => {
    await flip("ovSound", "overlay_sound");
    await bed.driver.next(30); // A few ticks of the keeper.
    await app.invoke("set_mute", { on: true });
    await bed.logged("알림음 꺼짐 — 건너뜀");
    for (const shown of [false, true]) {
      await flip("ovEnabled", "overlay_enabled");
      await bed.desktop.window((window) => isIndicator(window) && window.visible === shown);
    }
  });

  await t.test("the level read-out and closing to the tray", async () => {
    await flip("expLevels", "show_levels");
    await app.main.locator("#lvlIn", { hasText: "dB" }).waitFor();
    await flip("trayMin", "tray_minimize");
  });

  await t.test("each licence tab has its text", async () => {
    await settings.click("#licBtn");
    const guide = await bed.page("guide");
    const texts = [
      /Jean-Marc Valin/,
      /Microsoft Public License/,
      /MIT License/,
      /SIL OPEN FONT LICENSE/i,
      /libgcrypt/i,
    ];
    for (const [tab, hasText] of texts.entries()) {
      await guide.locator("#licTabs button").nth(tab).click();
      await guide.locator("#licText", { hasText }).waitFor();
    }
    await guide.click("#lClose");
    await until(() => guide.isClosed());
  });

  await t.test("the default input, now and at the exit", async () => {
    await settings.click("#defMicBtn");
    await until(() => !bed.config.set_as_default_mic);
    assert.deepEqual(bed.audio.roles, [microphone, microphone, microphone]);
    await settings.locator("#defMicBtn:enabled", { hasText: "설정하기" }).click();
    await until(() => bed.config.set_as_default_mic);
    await flip("restoreMic", "restore_default_mic_on_exit");
    await app.quit();
    assert.deepEqual(bed.audio.defaults, Array(3).fill(VIRTUAL_MIC));
  });
});

test("the indicator's self-test builds every kind of window", async (t) => {
  const { bed, app } = await runningApp(t, { env: { VELK_OVERLAY: "probe" } });
  const [, worked] = await bed.logged(/자기진단 끝 — (.*)\n/);
  assert.equal(worked, "된 방식 = ①②③④⑤⑦ · 안 된 방식 = (없음)");
  await until(
    async () => !(await bed.desktop.windows()).some(({ title }) => title.includes("자기진단")),
  );
  await app.quit();
});
