// What the scenarios of the whole program start from.
import { pitch, startApp, testbedFor, tone } from "../../testbed/index.js";

export const FLOWING = "실행 중 (가상마이크 연결됨)";
/** Settings under which the sound goes through unchanged. */
export const UNPROCESSED = { volume: 1, denoise_on: false, gate_on: false };

/** A microphone that can be told from the others by the tone that it hears. */
export function addMicrophone(bed, model, hertz, options) {
  return Object.assign(bed.audio.add(`마이크 (${model})`, { sound: tone(hertz), ...options }), {
    hertz,
  });
}

/** Waits until the driver gets this microphone's sound. */
export function hears(bed, microphone) {
  return bed.driver.hears(
    (samples) => pitch(samples) === microphone.hertz,
    `the sound of ${microphone.name}`,
  );
}

/** The program with one microphone, which was the default input, flowing. */
export async function runningApp(t, { config, testbed, ...launch } = {}) {
  const bed = await testbedFor(t, testbed);
  const microphone = addMicrophone(bed, "Desk", 400);
  bed.audio.setDefault(microphone);
  bed.writeConfig({ ...UNPROCESSED, ...config });
  return { bed, microphone, app: await startApp(bed, { ...bed.host?.launch, ...launch }) };
}
