// The footer's buttons and new-version dot, and `--test-cmd=`, which takes the same path as a click.
import { call, listen, setUpdateDot } from "../common.js";
import { log } from "./actions.js";
import { el } from "./state.js";

const openSettings = () => call("open_settings");
const openGuide = (mode) => call("open_guide", { mode });

export async function refreshUpdateBadge() {
  setUpdateDot(el.setDot, await call("update_badge"));
}

function runTestCmd(value) {
  log("F16", `화면이 test-cmd 를 받음: ${value}`);
  if (value === "open_guide:help") openGuide("help");
  else if (value === "open_guide:license") openGuide("license");
  else if (value === "settings") openSettings();
  else log("F16", `모르는 test-cmd — 무시: ${value}`);
}

export function wireFooter() {
  el.setBtn.addEventListener("click", openSettings);
  el.helpBtn.addEventListener("click", () => openGuide("help"));
  listen("update-available", (version) => setUpdateDot(el.setDot, version));
  listen("test-cmd", runTestCmd);
}
