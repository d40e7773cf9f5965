// What the stand-in driver has received.
import assert from "node:assert/strict";
import fs from "node:fs";

import { until } from "../wait.js";

export const BLOCK_SAMPLES = 480;
const RECORD_BYTES = 8 + BLOCK_SAMPLES * 2;
const UNIX_EPOCH = 116444736000000000n;

export class Driver {
  constructor(recording) {
    this.recording = recording;
  }

  /** The number of blocks so far. Use it as a mark for `blocks` and `samples`. */
  get count() {
    const size = fs.statSync(this.recording, { throwIfNoEntry: false })?.size ?? 0;
    return Math.floor(size / RECORD_BYTES);
  }

  /** Each block as `{ time, samples }`; the time is comparable with `Date.now()`. */
  blocks(from = 0, to = this.count) {
    if (to <= from) return [];
    const bytes = Buffer.alloc((to - from) * RECORD_BYTES);
    const file = fs.openSync(this.recording);
    fs.readSync(file, bytes, 0, bytes.length, from * RECORD_BYTES);
    fs.closeSync(file);
    return Array.from({ length: to - from }, (_, i) => {
      const ticks = bytes.readBigInt64LE(i * RECORD_BYTES);
      assert.notEqual(ticks, 0n, `the driver refused write ${from + i} as malformed`);
      const samples = new Int16Array(bytes.buffer, i * RECORD_BYTES + 8, BLOCK_SAMPLES);
      return { time: Number(ticks - UNIX_EPOCH) / 10_000, samples };
    });
  }

  samples(from = 0, to = this.count) {
    const all = new Int16Array((to - from) * BLOCK_SAMPLES);
    this.blocks(from, to).forEach(({ samples }, i) => all.set(samples, i * BLOCK_SAMPLES));
    return all;
  }

  /** The samples of the next `blocks` blocks to arrive. */
  async next(blocks) {
    const from = this.count;
    await until(() => this.count >= from + blocks, `${blocks} more blocks`, 60_000 + blocks * 10);
    return this.samples(from, from + blocks);
  }

  /** Waits until the newest `blocks` blocks, all written after this call, pass the test. */
  async hears(test, what, blocks = 10) {
    const from = this.count;
    await until(() => {
      const to = this.count;
      return to >= from + blocks && test(this.samples(to - blocks, to));
    }, what);
  }
}
