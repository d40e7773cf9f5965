import assert from "node:assert/strict";
import { test } from "node:test";
import { defMicKey, failLines, isDefMicChanged } from "../../dist/common.js";

test("the default-input button follows the setting, the start error and the roles", () => {
  const on = { set_as_default_mic: true };
  const taken = isDefMicChanged({ last: { kind: "changed" } });
  for (const [state, key] of [
    [{ cfg: null, startErr: null, dmChanged: taken }, "set|"],
    [{ cfg: on, startErr: "실패", dmChanged: taken }, "set|실패"],
    [{ cfg: on, startErr: null, dmChanged: taken }, "reclaim|"],
    [
      { cfg: on, startErr: null, dmChanged: isDefMicChanged({ last: { kind: "cleared" } }) },
      "off|",
    ],
    [{ cfg: on, startErr: null, dmChanged: isDefMicChanged(null) }, "off|"],
  ]) {
    assert.equal(defMicKey(state), key);
  }
});

test("a failure gets the hint unless it already says what to do", () => {
  for (const [reason, lines] of [
    [null, ["hint", ""]],
    ["  ", ["hint", ""]],
    ["실행해 주세요. ", ["실행해 주세요.", ""]],
    ["실행해 주세요", ["실행해 주세요", ""]],
    ["실행해 주세요!", ["실행해 주세요!", "hint"]],
  ]) {
    assert.deepEqual(failLines(reason, "hint"), lines);
  }
});
