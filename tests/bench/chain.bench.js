// What our own processing costs beside the suppressor, which no design can avoid.
import { runNative } from "./native.js";

export default function measure() {
  const { suppressor_frame: frame, whole_block: block } = runNative("chain");
  const { convert_10ms_of_44100: conversion } = runNative("resample");
  const inFrames = (figure, run, atMost) => ({
    figure: `${figure} (${(run.cpu_time / 1000).toFixed(1)} µs)`,
    measured: run.cpu_time / frame.cpu_time,
    atMost,
    unit: "suppressor frames",
  });
  return [
    inFrames("process_block", block, 1.05),
    {
      figure: "process_block, allocations",
      measured: block.allocations,
      atMost: 0,
      unit: "a block",
    },
    inFrames("converting 10 ms of 44100 Hz", conversion, 0.25),
  ];
}
