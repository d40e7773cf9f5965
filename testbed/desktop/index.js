// The user at the keyboard, and other programs on the desktop.
import { until } from "../wait.js";
import { built } from "../wine.js";

export const KEY = { enter: 13, shift: 16, ctrl: 17, alt: 18, up: 38, down: 40 };
export const WM_CLOSE = 0x10;

const TRAY_MESSAGE = 0x8001;
const WM_KEYDOWN = 0x100;
const WM_LBUTTONUP = 0x202;
const WM_RBUTTONUP = 0x205;
const HELPER = built("testbed/desktop.exe");

export class Desktop {
  constructor(wine) {
    this.wine = wine;
  }

  /** The top-level windows, from the top of the z-order down. */
  async windows() {
    const lines = (await this.#run("windows")).trimEnd().split(/\r?\n/);
    return lines.map((line) => {
      const [className, title, ...numbers] = line.split("\t");
      const [handle, x, y, width, height, visible, foreground, exStyle] = numbers.map(Number);
      return {
        className,
        title,
        handle,
        x,
        y,
        width,
        height,
        exStyle,
        visible: !!visible,
        foreground: !!foreground,
      };
    });
  }

  /** Waits for a window that passes the test. */
  window(test) {
    return until(async () => (await this.windows()).find(test), `a window with ${test}`);
  }

  post(window, message, wparam = 0, lparam = 0) {
    return this.#run("post", window.handle, message, wparam, lparam);
  }

  /** Waits until the window has handled it. */
  send(window, message, wparam = 0, lparam = 0) {
    return this.#run("send", window.handle, message, wparam, lparam);
  }

  /** The hidden window that owns the program's tray icon and hears of the session's end. */
  trayOwner() {
    return this.window(({ className }) => className.startsWith("kr.tolvane.ridoz"));
  }

  async hasTrayIcon(owner) {
    return (await this.wine.run(HELPER, ["icon", `${owner.handle}`])).code === 0;
  }

  /** Waits until the notification area has the program's icon, and gives its owner. */
  async trayIcon() {
    const owner = await this.trayOwner();
    await until(() => this.hasTrayIcon(owner), "the tray icon");
    return owner;
  }

  /** The new Explorer has no icon of the program's, and announces its task bar. */
  async restartExplorer() {
    await this.#run("explorer", (await this.trayIcon()).handle);
  }

  async clickTray() {
    await this.post(await this.trayIcon(), TRAY_MESSAGE, 0, WM_LBUTTONUP);
  }

  /** Opens the tray's menu and chooses an item by its position, from 1. */
  async chooseFromTray(position) {
    const owner = await this.trayIcon();
    await this.post(owner, TRAY_MESSAGE, 0, WM_RBUTTONUP);
    await this.window(({ className, visible }) => className === "#32768" && visible);
    for (const key of [...Array(position).fill(KEY.down), KEY.enter])
      await this.post(owner, WM_KEYDOWN, key);
  }

  /** Virtual-key codes to press, in order; a negative one is a release. */
  keys(...codes) {
    return this.#run("keys", ...codes);
  }

  /** Presses the keys together and lets them go. A letter may stand for its code. */
  chord(...keys) {
    const codes = keys.map((key) => (typeof key === "string" ? key.charCodeAt() : key));
    return this.keys(...codes, ...codes.map((code) => -code).reverse());
  }

  /** Another program, full-screen, top-most and in front until it is killed. */
  game() {
    return this.#stay("game");
  }

  /** Another program that shares the file with nobody until it is killed. */
  lock(file) {
    return this.#stay("lock", this.wine.windowsPath(file));
  }

  async usage(programName) {
    const [threads, handles] = (await this.#run("usage", programName)).split(" ").map(Number);
    return { threads, handles };
  }

  async canOpen(device) {
    return (await this.wine.run(HELPER, ["open", device])).code === 0;
  }

  async #run(...args) {
    const { code, stdout, stderr } = await this.wine.run(HELPER, args.map(String));
    if (code !== 0) throw new Error(`desktop.exe ${args.join(" ")} gave ${code}: ${stderr}`);
    return stdout;
  }

  /** Gives the program, with its Windows process id as `pid`. */
  async #stay(...args) {
    const program = this.wine.start(HELPER, args);
    const [, pid] = await until(
      () => program.stdout.match(/ready (\d+)\s/),
      `the helper's ${args[0]}`,
    );
    return Object.assign(program, { pid: Number(pid) });
  }
}
