// ./dev run, as the README's reader first meets it.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { level, parseWav, speechInNoise, writeWav } from "../testbed/index.js";

test("./dev run cleans a file, and refuses one that it cannot read", (t) => {
  const cwd = fs.mkdtempSync(path.join(os.tmpdir(), "orvella-run-"));
  t.after(() => fs.rmSync(cwd, { recursive: true }));
  const dev = fileURLToPath(new URL("../dev", import.meta.url));
  const run = (input) =>
    spawnSync(dev, ["run", "--headless", "--input", input, "--output", "out"], {
      cwd,
      encoding: "utf8",
      timeout: 300_000,
    });
  const read = (name) => fs.readFileSync(path.join(cwd, "out", name));

  fs.writeFileSync(path.join(cwd, "text.wav"), "no sound");
  for (const input of ["missing.wav", "text.wav"]) {
    const { status, stdout, stderr } = run(input);
    assert.notEqual(status, 0);
    assert.match(stdout + stderr, /^dev run: cannot play \w+\.wav: .*\n$/);
  }

  writeWav(path.join(cwd, "in.wav"), speechInNoise({ rate: 16_000, channels: 1 }));
  const { status, stdout, stderr } = run("in.wav");
  assert.equal(status, 0, stderr);
  assert.match(stdout, /Noise level before: -\d+\.\d dBFS; after: silence\n$/);
  assert.ok(level(parseWav(read("cleaned.wav")).samples) > -35);
  assert.deepEqual(read("input.wav"), fs.readFileSync(path.join(cwd, "in.wav")));
  assert.equal(read("main.png").toString("latin1", 1, 4), "PNG");
  assert.match(read("log.txt").toString(), /앱 종료 — 정리 끝\n/);
});
