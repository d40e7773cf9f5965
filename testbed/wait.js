import { setTimeout as delay } from "node:timers/promises";

/**
 * Polls until `condition` gives something truthy, and gives that. The deadline only ends a
 * scenario that has already failed, so it is generous.
 */
export async function until(condition, what = String(condition), limit = 60_000) {
  for (const deadline = Date.now() + limit; ; await delay(20)) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`waited ${limit / 1000} s in vain for ${what}`);
  }
}
