// From the capture callback that completes a block to the start of its write.
import { runNative } from "./native.js";

export default function measure() {
  const [run] = Object.values(runNative("engine"));
  const row = (figure, measured, atMost, unit) => ({ figure, measured, atMost, unit });
  return [
    row("callback to write, median", run.median_ms, 1, "ms"),
    row("callback to write, 99th percentile", run.p99_ms, 3, "ms"),
    row("capture callback, allocations", run.callback_allocations, 0, "a block"),
    row("worker, allocations", run.worker_allocations, 0, "a block"),
  ];
}
