// A Windows computer for the programs to run on: Wine, and stand-ins for what Wine lacks.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { CoreAudio, VIRTUAL_MIC } from "./audio/core_audio.js";
import { startPulse } from "./audio/pulse.js";
import { Desktop } from "./desktop/index.js";
import { Driver } from "./driver/index.js";
import { Host } from "./host/index.js";
import { atExit } from "./processes.js";
import { until } from "./wait.js";
import { WebViewRuntime } from "./webview/index.js";
import { Wine, built } from "./wine.js";

export { startApp } from "./app.js";
export { HRESULT, STATE, VIRTUAL_MIC } from "./audio/core_audio.js";
export { KEY, WM_CLOSE } from "./desktop/index.js";
export * from "./sound.js";
export { built, until };

const CORE_AUDIO_CLASSES = [
  "{BCDE0395-E52F-467C-8E3D-C4579291692E}",
  "{870AF99C-171D-4F9E-AF0D-E63DF40C2BC9}",
];

class Testbed {
  wine = new Wine();
  desktop = new Desktop(this.wine);
  driver = new Driver(this.wine.driveC("vmic.raw"));
  /** The program's folder for its settings and its log. */
  dataFolder = path.join(this.wine.profile, "AppData/Roaming/kr.tolvane.ridoz");
  configFile = path.join(this.dataFolder, "config.json");

  #closers = [() => this.wine.close()];

  async start({ driver = true, webView = true, host = false, wasapi = "stand-in", display } = {}) {
    await (wasapi === "wine" ? this.#usePulse() : this.#useCoreAudio());
    this.webViews = new WebViewRuntime(display);
    this.wine.onEnded = (program) => this.webViews.ended(program);
    this.#closers.push(() => this.webViews.close());
    if (webView) await this.webViews.install(this.wine);
    if (host) {
      this.host = new Host();
      this.#closers.push(() => this.host.close());
      await this.host.start(this.wine);
    }
    await this.wine.boot();
    if (driver) await this.installDriver();
  }

  async close() {
    for (const close of this.#closers.splice(0)) await close();
  }

  /** As the installer does it. With the Core Audio stand-in, its endpoint is `virtualMic`. */
  async installDriver() {
    const inf = this.wine.windowsPath(built("testbed/orvellavmic.inf"));
    const { code, stdout } = await this.wine.run(built("bin/velkdevnode.exe"), ["add", inf]);
    if (code !== 0) throw new Error(`the driver did not install:\n${stdout}`);
    await until(() => this.desktop.canOpen("\\\\.\\OrvellaVMic"), "the driver's device");
    this.virtualMic = this.audio?.add(VIRTUAL_MIC);
  }

  /** The Playwright page of the window with that label, once it has loaded. */
  page(label) {
    return this.webViews.page(label);
  }

  /** The saved settings; null while there are none. */
  get config() {
    return fs.existsSync(this.configFile) ? JSON.parse(fs.readFileSync(this.configFile)) : null;
  }

  /** A record, or the file's text. */
  writeConfig(config) {
    fs.mkdirSync(this.dataFolder, { recursive: true });
    fs.writeFileSync(this.configFile, typeof config === "string" ? config : JSON.stringify(config));
  }

  /** A folder in the place of the temporary file fails every save. */
  failSaves(failing = true) {
    (failing ? fs.mkdirSync : fs.rmdirSync)(`${this.configFile}.tmp`);
  }

  #rotatedLog = Buffer.alloc(0);
  #lastLog = Buffer.alloc(0);

  /**
   * All that the programs logged since the testbed started. The program moves a full `log.txt` to
   * `log.1.txt`, so that a length taken earlier stays a place in this text.
   */
  get log() {
    const read = (name) => {
      const file = path.join(this.dataFolder, name);
      return fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
    };
    const current = read("log.txt");
    const startsWith = (bytes, start) => bytes.subarray(0, start.length).equals(start);
    if (!startsWith(current, this.#lastLog)) {
      const rotated = read("log.1.txt");
      const ended = startsWith(rotated, this.#lastLog) ? rotated : this.#lastLog;
      this.#rotatedLog = Buffer.concat([this.#rotatedLog, ended]);
    }
    this.#lastLog = current;
    return Buffer.concat([this.#rotatedLog, current]).toString("utf8");
  }

  /** Waits for a text or a pattern in the log. Pass an earlier `log.length` to look only after it. */
  logged(wanted, from = 0) {
    const found = (text) => (wanted instanceof RegExp ? text.match(wanted) : text.includes(wanted));
    return until(() => found(this.log.slice(from)), `the log to say ${wanted}`);
  }

  async #useCoreAudio() {
    this.audio = new CoreAudio();
    this.#closers.push(() => this.audio.close());
    this.wine.env.TESTBED_AUDIO_PORT = await this.audio.listen();
    const server = {
      "": this.wine.windowsPath(built("testbed/core_audio.dll")),
      ThreadingModel: "Both",
    };
    for (const id of CORE_AUDIO_CLASSES)
      this.wine.preset(`Software\\Classes\\CLSID\\${id}\\InprocServer32`, server);
  }

  async #usePulse() {
    // A socket's path must be short.
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "orvella-"));
    const remove = atExit(() => fs.rmSync(folder, { recursive: true, force: true }));
    this.pulse = await startPulse(folder);
    this.#closers.push(this.pulse.close, remove);
    Object.assign(this.wine.env, this.pulse.env);
  }
}

/**
 * Options: `driver: false` or `webView: false` to leave that out; `host: true` for the maker's
 * `host`; `wasapi: "wine"` for Wine's own WASAPI over `pulse` in place of the scripted `audio`;
 * `display` to show the pages on a real one. The caller closes it.
 */
export async function startTestbed(options) {
  const bed = new Testbed();
  try {
    await bed.start(options);
  } catch (error) {
    await bed.close();
    throw error;
  }
  return bed;
}

/** A testbed that lasts as long as the test `t`. */
export async function testbedFor(t, options) {
  const bed = await startTestbed(options);
  t.after(() => bed.close());
  return bed;
}
