// Following the user's microphones, and taking and giving back the Windows default input.
import assert from "node:assert/strict";
import { test } from "node:test";
import { isDeepStrictEqual } from "node:util";

import { VIRTUAL_MIC, startApp, testbedFor, until } from "../testbed/index.js";
import { UNPROCESSED, addMicrophone, hears, runningApp } from "./app/fixtures.js";

const OURS = Array(3).fill(VIRTUAL_MIC);
const band = (app, text) => app.main.locator("#alertSlot").getByRole("button", { name: text });

test("the sound follows the microphones", async (t) => {
  const { bed, app, microphone: desk } = await runningApp(t);
  await bed.logged("시작 3초 지남");
  let headset;

  await t.test("a new one is asked about, and declining keeps the sound where it is", async () => {
    headset = addMicrophone(bed, "Headset", 800);
    await band(app, "유지").click();
    await band(app, "유지").waitFor({ state: "detached" });
    await hears(bed, desk);
    assert.deepEqual(await app.invoke("list_inputs"), [desk.name, headset.name]);
  });

  await t.test("another stands in for the saved one only while that is away", async () => {
    desk.unplug();
    await hears(bed, headset);
    assert.equal(bed.config.input_device, desk.name);
    desk.plug();
    await band(app, "변경").click();
    await hears(bed, desk);
  });

  await t.test("choosing from the list switches and saves", async () => {
    await app.main.selectOption("#inputSel", headset.name);
    await hears(bed, headset);
    await until(() => bed.config.input_device_id === headset.id);
    await until(() => desk.streams.size === 0);
  });

  await t.test("accepting a new one switches and saves", async () => {
    const studio = addMicrophone(bed, "<b>Studio</b>", 1200);
    await app.main.locator("#alertSlot", { hasText: "<b>Studio</b>" }).waitFor();
    await band(app, "변경").click();
    await hears(bed, studio);
    await until(() => bed.config.input_device === studio.name);
  });

  await t.test("a program that records from the virtual microphone is named", async () => {
    bed.virtualMic.sessions = [(await bed.desktop.game()).pid];
    await until(async () => (await app.invoke("consumers")).summary === "desktop");
  });
  assert.equal(bed.virtualMic.mostStreams, 0);
  await app.quit();
});

test("each default role is taken, watched and given back to its own holder", async (t) => {
  const bed = await testbedFor(t);
  const holders = ["Desk", "Webcam", "Headset"].map((model) => addMicrophone(bed, model, 400));
  holders.forEach((holder, role) => bed.audio.setDefault(holder, [role]));
  bed.writeConfig(UNPROCESSED);
  const app = await startApp(bed);
  assert.deepEqual(bed.audio.defaults, OURS);
  assert.deepEqual(
    Object.values(bed.config.prev_default_mic_roles),
    holders.map(({ id }) => id),
  );

  await bed.logged("시작 3초 지남"); // By then a change is no longer taken for the echo of our own.
  bed.audio.setDefault(holders[2], [2]);
  await band(app, "다시 설정").click();
  await until(() => isDeepStrictEqual(bed.audio.defaults, OURS));
  await band(app, "다시 설정").waitFor({ state: "detached" });

  await app.quit();
  assert.deepEqual(bed.audio.roles, holders);
});
