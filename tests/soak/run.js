// ./dev soak [MINUTES] [SEED]: the real program under random trouble, then killed while it saves.
import assert from "node:assert/strict";
import { setTimeout as delay } from "node:timers/promises";

import {
  KEY,
  WM_CLOSE,
  built,
  isSilent,
  pitch,
  seededRandom,
  startApp,
  startTestbed,
  tone,
  until,
} from "../../testbed/index.js";
import { UNPROCESSED, addMicrophone, hears } from "../app/fixtures.js";

const KILLS = 50;
const MEMORY_SLACK = 4 * 2 ** 20;
const DELAY_SLACK_MS = 20;

const [minutes = 10, seed = Date.now() % 1e6] = process.argv.slice(2).map(Number);
const random = seededRandom(seed);
const pick = (list) => list[Math.floor(random() * list.length)];
const pause = (longest) => delay(random() * longest);

const bed = await startTestbed();
const desk = addMicrophone(bed, "Desk", 400);
const headset = addMicrophone(bed, "Headset", 800);

async function whileItLasts(begin, end, longest) {
  await begin();
  await pause(longest);
  await end();
}

const troubles = {
  unplug: () =>
    whileItLasts(
      () => desk.unplug(),
      () => desk.plug(),
      5000,
    ),
  unplugAll: () =>
    whileItLasts(
      () => [desk, headset].forEach((each) => each.unplug()),
      () => [headset, desk].forEach((each) => each.plug()),
      5000,
    ),
  changeFormat: () =>
    desk.play(
      tone(desk.hertz, { rate: pick([16_000, 44_100, 48_000, 96_000]), channels: pick([1, 2]) }),
    ),
  restartService: () =>
    whileItLasts(
      () => bed.audio.setServiceRunning(false),
      () => bed.audio.setServiceRunning(true),
      1500,
    ),
  takeExclusively: () =>
    whileItLasts(
      () => desk.takeExclusively(),
      () => desk.takeExclusively(false),
      1500,
    ),
  changeDefault: (app) =>
    whileItLasts(
      () => bed.audio.setDefault(pick([desk, headset]), [pick([0, 1, 2])]),
      () => app.invoke("reclaim_default_mic"),
      1500,
    ),
  async openWindow(app) {
    const [command, label] = pick([
      ["open_settings", "settings"],
      ["open_guide", "guide"],
    ]);
    await app.invoke(command, { mode: "help" });
    const page = await bed.page(label);
    await bed.desktop.post(app.mainWindow, WM_CLOSE);
    await until(() => page.isClosed(), `the ${label} window to close`);
    await bed.desktop.clickTray();
  },
  async changeSettings(app) {
    await app.invoke("set_overlay", { enabled: random() < 0.7, sound: random() < 0.5 });
    await app.invoke("set_show_levels", { on: random() < 0.5 });
    await app.invoke("set_volume", { volume: 0.3 + random() });
    await whileItLasts(
      () => app.invoke("set_denoise", { on: true }),
      () => app.invoke("set_denoise", { on: false }),
      1000,
    );
  },
};

async function toggleMute(muted) {
  await bed.desktop.chord(KEY.ctrl, KEY.alt, "M");
  await until(() => bed.config.muted === muted, "the hotkey");
}

/** While another microphone stands in, the program asks before it goes back to the saved one. */
function backAtDesk(app) {
  return until(async () => {
    const { running, ask } = await app.invoke("mic_flow_state");
    if (ask) await app.invoke("mic_answer", { id: ask.id, change: ask.device === desk.name });
    return running === desk.name;
  }, "the saved microphone to run again");
}

async function oneRound(app) {
  const [name, trouble] = pick(Object.entries(troubles));
  if (random() < 0.7) {
    await trouble(app);
  } else {
    await toggleMute(true);
    await bed.driver.next(2);
    const from = bed.driver.count;
    await trouble(app);
    await bed.driver.next(20);
    assert.ok(isSilent(bed.driver.samples(from)), `sound leaked while muted, during ${name}`);
    await toggleMute(false);
  }
  await backAtDesk(app);
  await hears(bed, desk);
  assert.equal(app.program.code, null, `the program ended during ${name}`);
  return name;
}

/** From a change at the microphone to its arrival at the driver; the best of a few. */
async function soundDelay() {
  const delays = [];
  for (const hertz of [2000, 400, 2000, 400, 2000, 400]) {
    const [from, changed] = [bed.driver.count, Date.now()];
    desk.play(tone(hertz, desk.sound));
    const arrived = await until(
      () => bed.driver.blocks(from).find(({ samples }) => Math.abs(pitch(samples) - hertz) <= 100),
      "the new tone",
    );
    delays.push(arrived.time - changed);
  }
  return Math.min(...delays);
}

/** The least of several readings, as short-lived threads come and go. */
async function restingUsage(app) {
  await delay(6000);
  const readings = [];
  for (let i = 0; i < 8; i++)
    readings.push({
      ...(await bed.desktop.usage("orvella.exe")),
      memory: app.program.privateBytes,
    });
  const least = (key) => Math.min(...readings.map((reading) => reading[key]));
  return {
    threads: least("threads"),
    handles: least("handles"),
    memory: least("memory"),
    delay: await soundDelay(),
  };
}

async function soak() {
  const app = await startApp(bed);
  app.mainWindow = await app.window();
  await hears(bed, desk);
  const counts = {};
  const runFor = async (span) => {
    for (const end = Date.now() + span * 60_000; Date.now() < end; await pause(1500)) {
      const name = await oneRound(app);
      counts[name] = (counts[name] ?? 0) + 1;
    }
    const usage = await restingUsage(app);
    console.log(counts, usage);
    return usage;
  };
  await troubles.openWindow(app); // Whatever a first window loads for good belongs in the baseline.
  const first = await runFor(1);
  const last = await runFor(minutes - 1);
  assert.ok(last.threads <= first.threads, "threads were left behind");
  assert.ok(last.handles <= first.handles, "handles were left behind");
  assert.ok(last.memory <= first.memory + MEMORY_SLACK, "memory grew");
  assert.ok(last.delay <= first.delay + DELAY_SLACK_MS, "the delay grew");
  await app.quit();
}

async function killWhileSaving() {
  const volumes = [0.25, 0.75];
  bed.audio.setDefault(desk);
  bed.writeConfig({ ...bed.config, volume: volumes[0] });
  for (let kills = 0; ; kills++) {
    const app = await startApp(bed);
    const { volume, input_device } = await app.invoke("get_config");
    assert.ok(
      volumes.includes(volume) && input_device === desk.name,
      `settings were lost in kill ${kills}`,
    );
    if (kills === KILLS) return app.quit();

    await app.main.evaluate((values) => {
      for (let i = 0; i < 2000; i++)
        window.__SHELL__.core.invoke("set_volume", { volume: values[i % 2] });
    }, volumes);
    await until(() => bed.config.volume !== volume, "the saves to begin");
    await pause(100);
    await app.program.kill();
    await until(() => app.main.isClosed(), "the page to go");
    assert.equal((await bed.wine.run(built("bin/orvella.exe"), ["--restore-default-mic"])).code, 0);
    assert.deepEqual(bed.audio.roles, [desk, desk, desk]);
  }
}

try {
  console.log(`Soaking for ${minutes} minutes with the seed ${seed}`);
  bed.audio.setDefault(desk);
  bed.writeConfig(UNPROCESSED);
  await soak();
  await killWhileSaving();
  console.log(`Passed, and ${KILLS} kills during saves lost no settings and no default input.`);
} catch (error) {
  console.error(bed.log.split("\n").slice(-40).join("\n"));
  console.error(bed.webViews.describe());
  throw error;
} finally {
  await bed.close();
}
