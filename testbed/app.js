// The real orvella.exe in a testbed, driven as a user would.
import assert from "node:assert/strict";

import { until } from "./wait.js";
import { built } from "./wine.js";

const QUIT_ITEM = 2;

class App {
  constructor(bed, program, main, logStart) {
    Object.assign(this, { bed, program, main, logStart });
  }

  /** A command, as the main page would call it. A rejection is thrown as an Error. */
  async invoke(command, args) {
    const call = ([name, values]) =>
      window.__SHELL__.core.invoke(name, values).then(
        (value) => ({ value }),
        (refusal) => ({ refusal }),
      );
    const { value, refusal } = await this.main.evaluate(call, [command, args]);
    if (refusal !== undefined) throw new Error(refusal);
    return value;
  }

  /** The main window, as the desktop sees it. */
  async window() {
    const { x, y } = await this.invoke("plugin:window|outer_position");
    return this.bed.desktop.window(
      (each) => each.className === "Orvella.Window" && each.x === x && each.y === y,
    );
  }

  /** Waits for the engine's status line. */
  status(wanted) {
    return until(async () => (await this.invoke("status")) === wanted, `the status "${wanted}"`);
  }

  async openSettings() {
    await this.main.click("#setBtn");
    return this.bed.page("settings");
  }

  /** From the tray's menu. Fails unless the whole run was clean. */
  async quit() {
    await this.bed.desktop.chooseFromTray(QUIT_ITEM);
    const { code, stderr } = await this.program.ended();
    assert.equal(code, 0, stderr);
    assert.doesNotMatch(this.bed.log.slice(this.logStart), /\[panic\]/);
    assert.deepEqual(this.bed.webViews.pageErrors, []);
  }
}

/** Resolves when set-up has ended and the main page has loaded. Options: `program`, `args`, `env`. */
export async function startApp(bed, { program = built("bin/orvella.exe"), args, env } = {}) {
  const before = bed.log.length;
  const running = bed.wine.start(program, args, { env });
  try {
    await bed.logged("[setup] setup 끝", before);
    return new App(bed, running, await bed.page("main"), before);
  } catch (error) {
    error.message += `\n--- the log since the start:\n${bed.log.slice(before)}`;
    error.message += `--- standard error:\n${running.stderr}`;
    error.message += `--- web views:\n${bed.webViews?.describe() ?? "none"}`;
    throw error;
  }
}
