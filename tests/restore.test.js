// orvella.exe --restore-default-mic, as the uninstaller and a user in trouble run it.
import assert from "node:assert/strict";
import fs from "node:fs";
import { test } from "node:test";

import { built, testbedFor } from "../testbed/index.js";

test("the command-line restore", async (t) => {
  const bed = await testbedFor(t, { webView: false });
  const [desk, headset] = ["Desk", "Headset"].map((model) => bed.audio.add(`마이크 (${model})`));
  const ours = bed.virtualMic;
  const remembered = JSON.stringify({
    schema: 4, // A normal start would save this anew.
    restore_default_mic_on_exit: false,
    prev_default_mic_roles: { console: desk.id, multimedia: desk.id, communications: headset.id },
  });

  const cases = {
    "no settings": { config: null, says: "nothing to restore" },
    "broken settings": { config: "{", code: 1, says: "failed" },
    "settings that cannot be read": { locked: true, code: 1, says: "failed" },
    "each role to its own holder": { says: "restored 3 role(s)", roles: [desk, desk, headset] },
    "one role refused": { refused: [2], says: "restored 2 role(s)", roles: [desk, desk, ours] },
    "every role refused": { refused: [0, 1, 2], code: 1, says: "failed" },
    "no role is ours": { holder: headset, says: "nothing to restore" },
    "an installer heeds the setting": {
      args: ["--for-install"],
      says: "skipped (restore on exit is off)",
    },
    "Windows does not answer": { faults: { setDefault: "hang" }, code: 3, says: "timeout" },
  };
  for (const [name, given] of Object.entries(cases)) {
    await t.test(name, async () => {
      const { config = remembered, holder = ours, args = [], refused, faults = {} } = given;
      if (config) bed.writeConfig(config);
      bed.audio.setDefault(holder);
      Object.assign(bed.audio, { faults, refusedRoles: new Set(refused) });
      const locker = given.locked ? await bed.desktop.lock(bed.configFile) : null;

      const { code, stdout } = await bed.wine.run(built("bin/orvella.exe"), [
        "--restore-default-mic",
        ...args,
      ]);
      await locker?.kill();
      assert.equal(stdout.split("\n").at(-2), `restore-default-mic: ${given.says}`);
      assert.equal(code, given.code ?? 0);
      assert.deepEqual(
        bed.audio.defaults,
        (given.roles ?? [holder, holder, holder]).map((each) => each.name),
      );
      if (config) assert.equal(fs.readFileSync(bed.configFile, "utf8"), config);
    });
  }
});
