// The whole program under Wine, cleaning 44100 Hz stereo with its window hidden.
import { WM_CLOSE, speechInNoise, startApp, startTestbed } from "../../testbed/index.js";

export default async function measure() {
  const bed = await startTestbed();
  try {
    const microphone = bed.audio.add("마이크 (Desk)", { sound: speechInNoise() });
    bed.writeConfig({ input_device: microphone.name, input_device_id: microphone.id });
    const app = await startApp(bed);
    await bed.driver.next(1);
    const loaded = await app.main.evaluate(
      () => performance.timeOrigin + performance.getEntriesByType("navigation")[0].loadEventStart,
    );
    const firstBlock = Math.max(bed.driver.blocks(0, 1)[0].time - loaded, 0);

    await bed.desktop.post(await app.window(), WM_CLOSE);
    await bed.driver.next(1200); // Past the work that follows the start.
    const [cpuBefore, began] = [app.program.cpuSeconds, Date.now()];
    await bed.driver.next(2000);
    const load = (app.program.cpuSeconds - cpuBefore) / ((Date.now() - began) / 1000);

    return [
      { figure: "page loaded to first block", measured: firstBlock / 1000, atMost: 2, unit: "s" },
      { figure: "processor, window hidden", measured: load * 100, atMost: 5, unit: "% of a core" },
      {
        figure: "private memory",
        measured: app.program.privateBytes / 2 ** 20,
        atMost: 64,
        unit: "MiB",
      },
    ];
  } finally {
    await bed.close();
  }
}
