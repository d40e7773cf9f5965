// Sounds to play and ways to measure them. A sound is `{ rate, channels, samples }`, its samples
// interleaved in a Float32Array.
import { execFileSync } from "node:child_process";
import fs from "node:fs";

const SAMPLE_READERS = {
  "1:8": (bytes, at) => (bytes[at] - 128) / 128,
  "1:16": (bytes, at) => bytes.readInt16LE(at) / 2 ** 15,
  "1:24": (bytes, at) => bytes.readIntLE(at, 3) / 2 ** 23,
  "1:32": (bytes, at) => bytes.readInt32LE(at) / 2 ** 31,
  "3:32": (bytes, at) => bytes.readFloatLE(at),
  "3:64": (bytes, at) => bytes.readDoubleLE(at),
};

export function parseWav(bytes) {
  if (bytes.toString("latin1", 0, 4) !== "RIFF" || bytes.toString("latin1", 8, 12) !== "WAVE") {
    throw new Error("not a WAV file");
  }
  const chunks = {};
  for (let at = 12; at + 8 <= bytes.length; ) {
    const size = bytes.readUInt32LE(at + 4);
    chunks[bytes.toString("latin1", at, at + 4)] = bytes.subarray(at + 8, at + 8 + size);
    at += 8 + size + (size % 2);
  }
  const { "fmt ": format, data } = chunks;
  if (!(format?.length >= 16) || !data?.length) throw new Error("a WAV file without sound");
  const extensible = format.readUInt16LE(0) === 0xfffe && format.length >= 26;
  const bits = format.readUInt16LE(14);
  const read = SAMPLE_READERS[`${format.readUInt16LE(extensible ? 24 : 0)}:${bits}`];
  const channels = format.readUInt16LE(2);
  if (!read || channels === 0) throw new Error("a WAV file that is neither PCM nor floating point");
  const length = Math.floor(data.length / (bits / 8) / channels) * channels;
  const samples = Float32Array.from({ length }, (_, i) => read(data, (i * bits) / 8));
  return { rate: format.readUInt32LE(4), channels, samples };
}

/** As 16-bit PCM. Samples in an Int16Array are written exactly as they are. */
export function writeWav(file, { rate, channels, samples }) {
  const toPcm = (sample) => Math.max(-32768, Math.min(32767, Math.round(sample * 32768)));
  const pcm = samples instanceof Int16Array ? samples : Int16Array.from(samples, toPcm);
  const head = Buffer.from("RIFF....WAVEfmt ....................data....", "latin1");
  head.writeUInt32LE(36 + pcm.byteLength, 4);
  head.writeUInt32LE(16, 16);
  head.writeUInt16LE(1, 20);
  head.writeUInt16LE(channels, 22);
  head.writeUInt32LE(rate, 24);
  head.writeUInt32LE(rate * channels * 2, 28);
  head.writeUInt16LE(channels * 2, 32);
  head.writeUInt16LE(16, 34);
  head.writeUInt32LE(pcm.byteLength, 40);
  fs.writeFileSync(
    file,
    Buffer.concat([head, Buffer.from(pcm.buffer, pcm.byteOffset, pcm.byteLength)]),
  );
}

/** `sampleAt(seconds, frame)` gives the sample of every channel. */
export function generate(seconds, sampleAt, { rate = 48_000, channels = 1 } = {}) {
  const frames = Math.round(seconds * rate);
  const samples = new Float32Array(frames * channels);
  for (let frame = 0; frame < frames; frame++) {
    samples.fill(sampleAt(frame / rate, frame), frame * channels, (frame + 1) * channels);
  }
  return { rate, channels, samples };
}

/** One second, which loops without a seam for a whole number of hertz. */
export function tone(hertz, { amplitude = 0.3, ...format } = {}) {
  return generate(1, (time) => amplitude * Math.sin(2 * Math.PI * hertz * time), format);
}

/** Repeatable numbers from 0 up to 1. */
export function seededRandom(seed) {
  let state = seed >>> 0;
  return () => (state = (Math.imul(state, 1664525) + 1013904223) >>> 0) / 2 ** 32;
}

/** A fan's rush and hum with keystrokes over it; call it once for each frame, in order. */
function roomNoise(rate) {
  const random = seededRandom(1);
  let rush = 0;
  let click = 0;
  return (time) => {
    const white = random() * 2 - 1;
    rush += (white - rush) * (2500 / rate);
    click = random() < 4 / rate ? 0.06 : click * (1 - 400 / rate);
    return 0.12 * rush + 0.004 * Math.sin(2 * Math.PI * 120 * time) + click * white;
  };
}

/**
 * Sentences over room noise, with a pause before, between and after them. `spoken` and `pauses`
 * are lists of `[from, to]` in seconds.
 */
export function speechInNoise({ rate = 44_100, channels = 2, pause = 2.5 } = {}) {
  const sentences = [
    "Hello everyone, can you all hear me now?",
    "The fan is loud, but only my voice goes out.",
  ];
  const voices = sentences.map((text) =>
    parseWav(execFileSync("espeak-ng", ["-z", "--stdout", text])),
  );
  const spoken = [];
  const pauses = [[0, pause]];
  for (const voice of voices) {
    const from = pauses.at(-1)[1];
    const to = from + voice.samples.length / voice.rate;
    spoken.push([from, to]);
    pauses.push([to, to + pause]);
  }
  const voiceAt = (time) => {
    const index = spoken.findIndex(([from, to]) => time >= from && time < to);
    if (index < 0) return 0;
    const { samples, rate: voiceRate } = voices[index];
    const position = (time - spoken[index][0]) * voiceRate;
    const at = Math.floor(position);
    return samples[at] + ((samples[at + 1] ?? 0) - samples[at]) * (position - at);
  };
  const noiseAt = roomNoise(rate);
  const sound = generate(pauses.at(-1)[1], (time) => 0.5 * voiceAt(time) + noiseAt(time), {
    rate,
    channels,
  });
  return { ...sound, spoken, pauses };
}

const fullScale = (samples) => (samples instanceof Int16Array ? 32768 : 1);

/** In decibels of full scale; -Infinity for silence. */
export function level(samples) {
  const energy = samples.reduce((sum, sample) => sum + sample * sample, 0);
  return 20 * Math.log10(Math.sqrt(energy / samples.length) / fullScale(samples));
}

export const isSilent = (samples) => samples.every((sample) => sample === 0);

/** The pitch of a tone in the driver's samples, to the nearest hundred hertz. */
export function pitch(samples) {
  const rises = samples.reduce(
    (count, sample, i) => count + (sample >= 0 && samples[i - 1] < 0),
    0,
  );
  return Math.round((rises * 48_000) / samples.length / 100) * 100;
}
