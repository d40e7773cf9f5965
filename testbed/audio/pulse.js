// A private PulseAudio with one microphone, for running on Wine's own WASAPI.
import { execFile } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { promisify } from "node:util";

import { spawnOwned } from "../processes.js";
import { writeWav } from "../sound.js";
import { until } from "../wait.js";

export async function startPulse(folder) {
  const socket = path.join(folder, "socket");
  const env = {
    ...process.env,
    HOME: folder,
    XDG_RUNTIME_DIR: folder,
    PULSE_SERVER: `unix:${socket}`,
  };
  const modules = [
    `module-native-protocol-unix socket=${socket} auth-anonymous=1`,
    "module-null-sink sink_name=room rate=44100 channels=2 format=float32le",
    "module-remap-source master=room.monitor source_name=mic source_properties=device.description=Microphone",
  ];
  const options = ["-n", "--exit-idle-time=-1", "--disable-shm", "--use-pid-file=no"];
  const daemon = spawnOwned(
    "pulseaudio",
    [...options, ...modules.flatMap((each) => ["-L", each])],
    { env },
  );
  const run = (program, ...args) => promisify(execFile)(program, args, { env });
  await until(() => run("pactl", "set-default-source", "mic").catch(() => false), "PulseAudio");

  return {
    env: { PULSE_SERVER: env.PULSE_SERVER },
    /** Resolves when the microphone has heard it all. */
    async play(sound) {
      const file = path.join(folder, "playing.wav");
      writeWav(file, sound);
      await run("paplay", "--device=room", file);
      fs.rmSync(file);
    },
    close: () => daemon.kill("SIGKILL"),
  };
}
