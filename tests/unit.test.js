// The unit tests that need Windows, and those of base and config once more on its file system.
import assert from "node:assert/strict";
import fs from "node:fs";
import { test } from "node:test";

import { built, testbedFor } from "../testbed/index.js";

test("the unit tests pass under Wine", async (t) => {
  const bed = await testbedFor(t, { driver: false });
  const programs = fs.readdirSync(built("tests")).filter((name) => name.endsWith("_test.exe"));
  assert.notEqual(programs.length, 0);
  for (const name of programs) {
    await t.test(name, async () => {
      const { code, stdout, stderr } = await bed.wine.run(built(`tests/${name}`), [
        "--gtest_brief=1",
      ]);
      assert.equal(code, 0, stdout + stderr);
    });
  }
});
