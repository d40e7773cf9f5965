// The main window against the real program, and the ways the program starts and ends.
import assert from "node:assert/strict";
import fs from "node:fs";
import { test } from "node:test";

import {
  KEY,
  VIRTUAL_MIC,
  WM_CLOSE,
  built,
  generate,
  isSilent,
  level,
  seededRandom,
  startApp,
  testbedFor,
  until,
} from "../testbed/index.js";
import { hears, runningApp } from "./app/fixtures.js";

const near = (decibels) => (samples) => Math.abs(level(samples) - decibels) < 1;
const pressed = (app, id, value) => app.main.locator(`#${id}[aria-pressed="${value}"]`).waitFor();

test("the controls change the sound, and survive a restart", async (t) => {
  let { bed, app, microphone } = await runningApp(t);
  const random = seededRandom(2);
  let rush = 0;
  const noise = generate(3, () => 0.05 * (rush += (random() * 2 - 1 - rush) / 20));
  const raw = level(noise.samples);
  microphone.play(noise);
  await bed.driver.hears(near(raw), "the plain noise", 100);

  await app.main.click("#nsToggle");
  await bed.driver.hears((samples) => level(samples) < raw - 10, "the noise suppressed", 50);
  await app.main.click("#nsToggle");
  await app.main.fill("#volRange", "25");
  await until(() => bed.config.volume < 0.5, "a lower volume to be saved");
  const { volume } = bed.config;
  await bed.driver.hears(near(raw + 20 * Math.log10(volume)), "the lower volume", 100);

  await app.main.click("#gateToggle");
  await bed.driver.hears(isSilent, "the gate closed", 50);
  await app.main.click("#gateToggle");
  await bed.driver.hears((samples) => !isSilent(samples), "the gate out of the way");
  await app.main.click("#muteBtn");
  await bed.driver.hears(isSilent, "the mute", 50);
  await app.quit();

  const restart = bed.driver.count;
  app = await startApp(bed);
  await bed.driver.next(100);
  assert.ok(isSilent(bed.driver.samples(restart)), "sound leaked while starting muted");
  await pressed(app, "muteBtn", true);
  await pressed(app, "nsToggle", false);
  await pressed(app, "gateToggle", false);
  assert.equal(await app.main.inputValue("#volRange"), "25");

  await t.test(
    "an unmute that cannot be saved is told and taken back, the sound included",
    async () => {
      bed.failSaves();
      await app.main.click("#muteBtn");
      await bed.logged("설정을 쓰지 못했습니다");
      await pressed(app, "muteBtn", true);
      await bed.driver.hears(isSilent, "the mute again", 50);
      assert.equal(bed.config.muted, true);

      const before = bed.log.length;
      await bed.desktop.chord(KEY.ctrl, KEY.alt, "M");
      await bed.logged("설정을 쓰지 못했습니다", before);
      await bed.driver.hears(isSilent, "the mute after the hotkey", 50);
      bed.failSaves(false);
    },
  );

  await app.main.click("#muteBtn");
  await bed.driver.hears(near(raw + 20 * Math.log10(volume)), "the saved volume", 100);
});

test("closing hides or quits, as the setting says", async (t) => {
  const { bed, app, microphone } = await runningApp(t);
  const visible = (wanted) =>
    until(async () => (await app.invoke("plugin:window|is_visible")) === wanted);
  const mainWindow = await app.window();
  const settings = await app.openSettings();

  await bed.desktop.post(mainWindow, WM_CLOSE);
  await visible(false);
  await until(() => settings.isClosed(), "the settings window to close too");

  await t.test("the hidden page's polling rests while the sound goes on", async () => {
    await app.main.evaluate(() => {
      const { webview } = window.chrome;
      const post = webview.postMessage;
      webview.postMessage = (text) => (text.includes('"meter"') && window.polls++, post(text));
    });
    await until(async () => {
      await app.main.evaluate(() => (window.polls = 0));
      await bed.driver.next(150);
      return (await app.main.evaluate(() => window.polls)) === 0;
    }, "the polling to rest");
    await bed.desktop.clickTray();
    await visible(true);
    await until(() => app.main.evaluate(() => window.polls > 3), "the polling to wake");
  });

  await t.test("a second start brings it back and passes its test command on", async () => {
    await bed.desktop.post(mainWindow, WM_CLOSE);
    await visible(false);
    assert.equal(
      (await bed.wine.run(built("bin/orvella.exe"), ["--test-cmd=open_guide:help"])).code,
      0,
    );
    await visible(true);
    await bed.page("guide");
    assert.equal(microphone.mostStreams, 1);
  });

  await app.invoke("set_tray_minimize", { on: false });
  await bed.desktop.post(mainWindow, WM_CLOSE);
  assert.equal((await app.program.ended()).code, 0);
  assert.deepEqual(bed.audio.roles, [microphone, microphone, microphone]);
});

test("no way out leaves the default input behind", async (t) => {
  const program = built("tests/app/panicking_app.exe");
  const { bed, app, microphone } = await runningApp(t, { program });
  const given = [microphone, microphone, microphone];

  await t.test("a panic in the event loop", async () => {
    assert.equal(bed.audio.defaults[0], VIRTUAL_MIC);
    app.invoke("panic").catch(() => {});
    assert.equal((await app.program.ended()).code, 101);
    assert.match(
      bed.log,
      /\[panic\] provoked \(.*panicking_app_win\.cpp:\d+\)\n[^]*오류로 종료 — .*역할 3개/,
    );
    assert.deepEqual(bed.audio.roles, given);
  });

  await t.test("the end of the logon session", async () => {
    const WM_ENDSESSION = 0x16;
    const again = await startApp(bed);
    assert.equal(bed.audio.defaults[0], VIRTUAL_MIC);
    await bed.desktop.send(await bed.desktop.trayOwner(), WM_ENDSESSION, 1);
    assert.deepEqual(bed.audio.roles, given);
    await again.program.kill();
  });

  await t.test("a kill, and then a normal run", async () => {
    await (await startApp(bed)).program.kill();
    await (await startApp(bed)).quit();
    assert.deepEqual(bed.audio.roles, given);
  });
});

test("damaged settings never stop the start", async (t) => {
  const bed = await testbedFor(t);
  bed.audio.add("마이크 (Desk)");
  const startWith = async (outcome) => {
    const before = bed.log.length;
    const app = await startApp(bed);
    await bed.logged(`schema=${outcome} `, before);
    const config = await app.invoke("get_config");
    await app.quit();
    return config;
  };

  bed.writeConfig('{"volume": 0.');
  assert.equal((await startWith("깨짐→5(기본값 · .broken 으로 치움)")).volume, 1.4);
  assert.equal(fs.readFileSync(`${bed.configFile}.broken`, "utf8"), '{"volume": 0.');

  bed.writeConfig({ schema: 2, volume: 1, muted: true });
  await startWith("2→5");
  assert.deepEqual([bed.config.schema, bed.config.volume, bed.config.muted], [5, 1.4, true]);

  fs.renameSync(bed.configFile, `${bed.configFile}.tmp`);
  assert.equal((await startWith("5(임시 파일에서 되살림)")).muted, true);
});

test("outside pages open through the Explorer of the Windows folder", async (t) => {
  const { bed, app, microphone } = await runningApp(t);
  // The stub records its arguments beside itself. The current folder has a decoy.
  const [real, decoy] = [bed.wine.driveC("windows/explorer.exe"), bed.wine.driveC("explorer.exe")];
  fs.rmSync(real);
  for (const path of [real, decoy]) fs.copyFileSync(built("testbed/pnputil.exe"), path);

  await app.invoke("open_log_dir");
  await until(
    () =>
      fs.existsSync(`${real}.log`) &&
      fs.readFileSync(`${real}.log`, "utf8").includes("kr.tolvane.ridoz"),
  );
  assert.ok(!fs.existsSync(`${decoy}.log`));
  await hears(bed, microphone);
});
