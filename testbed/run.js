// ./dev run: the real program in the testbed, cleaning a built-in microphone or a WAV file.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { parseArgs } from "node:util";

import {
  level,
  parseWav,
  speechInNoise,
  startApp,
  startTestbed,
  until,
  writeWav,
} from "./index.js";
import { BUILD } from "./wine.js";

function readInput(file) {
  try {
    const sound = parseWav(fs.readFileSync(file));
    if (sound.rate < 8000 || sound.rate > 192_000)
      throw new Error(`${sound.rate} Hz is not a microphone's rate`);
    return sound;
  } catch (error) {
    throw new Error(
      `cannot play ${file}: ${error.code === "ENOENT" ? "there is no such file" : error.message}`,
    );
  }
}

const seconds = ({ samples, rate, channels }) => samples.length / channels / rate;

function tenths({ samples, rate, channels }) {
  const at = (tenth) => Math.floor((tenth * rate) / 10) * channels;
  const length = Math.floor(seconds({ samples, rate, channels }) * 10);
  return Array.from({ length }, (_, tenth) => samples.subarray(at(tenth), at(tenth + 1)));
}

/** The middle level of the input's quietest fifth, and of the same moments of the output. */
function noiseLevels(input, output) {
  const after = tenths(output);
  const moments = tenths(input)
    .slice(0, after.length)
    .map((samples, i) => [level(samples), level(after[i])]);
  const quiet = moments.sort(([a], [b]) => a - b).slice(0, Math.ceil(moments.length / 5));
  return [0, 1].map(
    (side) => quiet.map((pair) => pair[side]).sort((a, b) => a - b)[quiet.length >> 1],
  );
}

function describeLevel(decibels) {
  if (decibels === undefined) return "too short to measure";
  return decibels === -Infinity ? "silence" : `${decibels.toFixed(1)} dBFS`;
}

/** Gives a screenshot from a few seconds in. */
async function playThrough(app, total) {
  let screenshot;
  for (let second = 1; second <= Math.ceil(total); second++) {
    const reached = Math.min(second, total);
    await until(() => app.bed.driver.count >= Math.floor(reached * 100), "sound at the driver");
    console.log(`  ${second} s of ${Math.ceil(total)} s`);
    if (second === Math.min(4, Math.ceil(total))) screenshot = app.main.screenshot();
  }
  return screenshot;
}

async function leaveToUser(app) {
  console.log("ORVELLA is running. Close its main window, or press Ctrl+C here, to quit.");
  await app.bed.driver.next(50);
  const screenshot = await app.main.screenshot().catch(() => null);
  let interrupted = false;
  process.removeAllListeners("SIGINT").once("SIGINT", () => (interrupted = true));
  await until(() => interrupted || app.program.code !== null, "the user", Infinity);
  return screenshot;
}

async function run() {
  const options = {
    input: { type: "string" },
    output: { type: "string" },
    headless: { type: "boolean" },
  };
  const { input, output = path.join(BUILD, "run"), headless } = parseArgs({ options }).values;
  const sound = input === undefined ? speechInNoise() : readInput(input);
  const display = headless ? undefined : process.env.DISPLAY;
  fs.mkdirSync(output, { recursive: true });
  const save = (name, contents) => fs.writeFileSync(path.join(output, name), contents);

  execFileSync(path.join(BUILD, "../dev"), ["build", "testbed"], { stdio: "inherit" });
  console.log("Starting Wine and the stand-ins…");
  const bed = await startTestbed({ display });
  try {
    const loop = Boolean(display) && input === undefined;
    bed.audio.setDefault(bed.audio.add("마이크 (Testbed)", { sound, loop }));
    // Wine's tray is on a display that nobody sees, so closing must not hide there.
    bed.writeConfig({ tray_minimize: false });
    const app = await startApp(bed);
    const screenshot = await (display ? leaveToUser(app) : playThrough(app, seconds(sound)));
    if (app.program.code === null) await app.quit();

    const cleaned = { rate: 48_000, channels: 1, samples: bed.driver.samples() };
    input === undefined
      ? writeWav(path.join(output, "input.wav"), sound)
      : save("input.wav", fs.readFileSync(input));
    writeWav(path.join(output, "cleaned.wav"), cleaned);
    if (screenshot) save("main.png", screenshot);
    const [before, after] = noiseLevels(sound, cleaned).map(describeLevel);
    console.log(`input.wav, cleaned.wav, main.png and log.txt are in ${output}`);
    console.log(`Noise level before: ${before}; after: ${after}`);
  } finally {
    save("log.txt", bed.log);
    await bed.close();
  }
}

await run().catch((error) => {
  console.error(`dev run: ${error.message}`);
  process.exitCode = 1;
});
