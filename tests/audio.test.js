// From a capture device to the driver, and back on its feet after every kind of loss.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  HRESULT,
  generate,
  isSilent,
  level,
  speechInNoise,
  startApp,
  testbedFor,
  tone,
  until,
} from "../testbed/index.js";
import { FLOWING, UNPROCESSED, hears, runningApp } from "./app/fixtures.js";

const WAITING = "입력 장치 연결 대기 중";
/** Blocks enough for the last loss's back-off to be forgotten. */
const LONG_RUN = 1100;

/** Goes by the order of sound and silence, since the delay of a real audio stack is not known. */
function assertCleaned(samples, speech) {
  let tenths = "";
  for (let at = 0; at + 4800 <= samples.length; at += 4800) {
    const tenth = samples.subarray(at, at + 4800);
    tenths += isSilent(tenth) ? "_" : level(tenth) > -40 ? "#" : ".";
  }
  const spoken = speech.spoken.reduce((sum, [from, to]) => sum + to - from, 0);
  assert.ok(tenths.split("#").length - 1 >= spoken * 10 * 0.75, `speech was lost: ${tenths}`);
  assert.match(tenths, /#{5}.*_{15}.*#{5}.*_{10}$/, "the pauses are not silent");
}

async function assertMuteSilences(app) {
  const { driver } = app.bed;
  await driver.hears((samples) => level(samples) > -40, "sound before the mute");
  await app.invoke("set_mute", { on: true });
  await driver.next(2); // One block may have been on its way.
  assert.ok(isSilent(await driver.next(200)));
}

test("speech in noise comes out as speech and silence", async (t) => {
  const bed = await testbedFor(t);
  const speech = speechInNoise();
  const microphone = bed.audio.add("마이크 (Desk)", { sound: speech });
  const app = await startApp(bed);
  const blocks = Math.floor(speech.pauses.at(-1)[1] * 100);
  await until(() => bed.driver.count >= blocks, "the whole speech");
  assertCleaned(bed.driver.samples(0, blocks), speech);

  microphone.play(speech);
  await assertMuteSilences(app);
});

test("the same through Wine's own WASAPI", async (t) => {
  const bed = await testbedFor(t, { wasapi: "wine" });
  const speech = speechInNoise();
  const app = await startApp(bed);
  await app.status(FLOWING);
  const from = bed.driver.count;
  await bed.pulse.play(speech);
  assertCleaned(bed.driver.samples(from), speech);

  bed.pulse.play(speech).catch(() => {}); // Ends with the testbed.
  await assertMuteSilences(app);
});

test("no block is lost, repeated or reordered", async (t) => {
  const STEPS = 4001; // A prime, so that no two blocks in a row of 4001 are alike.
  const bed = await testbedFor(t);
  bed.audio.add("마이크 (Ramp)", {
    sound: generate(STEPS / 48_000, (_, step) => (step * 8) / 32768),
  });
  bed.writeConfig(UNPROCESSED);
  await startApp(bed);
  await until(() => bed.driver.count >= 500, "five seconds of sound");
  const wrong = bed.driver
    .samples(0, 500)
    .findIndex((sample, i) => Math.round(sample / 8) !== i % STEPS);
  assert.equal(wrong, -1);
});

test("the sound comes back by itself", async (t) => {
  const { bed, app, microphone } = await runningApp(t);
  const consent = String.raw`HKCU\SOFTWARE\Microsoft\Windows\CurrentVersion\CapabilityAccessManager\ConsentStore\microphone\NonPackaged`;
  const allow = async (allowed) => {
    await bed.wine.writeRegistry(consent, "Value", allowed ? "Allow" : "Deny");
    microphone.openResult = allowed ? HRESULT.ok : HRESULT.accessDenied;
    if (!allowed) microphone.breakStreams();
  };
  const losses = [
    {
      name: "unplugged",
      set: (on) => (on ? microphone.unplug() : microphone.plug()),
      status: WAITING,
      line: "이유=unplugged",
    },
    {
      name: "taken exclusively",
      set: (on) => microphone.takeExclusively(on),
      status: "다른 프로그램이 단독으로 사용 중",
      line: "DEVICE_IN_USE",
      cause: "단독으로 사용하고 있습니다",
    },
    {
      name: "audio service stopped",
      set: (on) => bed.audio.setServiceRunning(!on),
      status: WAITING,
      line: "이유=service_restart",
    },
    {
      name: "stream stalled",
      set: (on) => (microphone.stalled = on),
      line: /소리가 [\d.]+초 안 옴/,
    },
    {
      name: "privacy denied",
      set: (on) => allow(!on),
      status: "마이크 사용 허용 꺼짐",
      line: "윈도우 마이크 사용 허용",
      cause: "허용되어 있지 않습니다",
    },
  ];
  for (const { name, set, status, line, cause } of losses) {
    await t.test(name, async () => {
      await hears(bed, microphone);
      await bed.driver.next(LONG_RUN);
      const before = bed.log.length;
      await set(true);
      await bed.logged(line, before);
      if (status) await app.status(status);
      if (cause) await app.main.locator("#causeSlot", { hasText: cause }).waitFor();
      await set(false);
      await hears(bed, microphone);
      await app.status(FLOWING);
      await bed.logged("다시 연결됨", before);
    });
  }

  await t.test("format changed", async () => {
    await bed.driver.next(LONG_RUN);
    microphone.hertz = 700;
    microphone.play(tone(700, { rate: 16_000, channels: 2 }));
    await hears(bed, microphone);
    await bed.logged("이유=format_changed");
  });
  assert.equal(microphone.mostStreams, 1);
  await app.quit();
});

test("a missing driver is named as the cause", async (t) => {
  const { bed, app } = await runningApp(t, { testbed: { driver: false } });
  await app.status("실행 중 (가상마이크 드라이버 미설치)");
  await bed.logged("가상 마이크 열기 실패(오류 2)");
  await app.main.locator("#causeSlot", { hasText: "설치되지 않았습니다" }).waitFor();
});
