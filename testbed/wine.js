// A Wine prefix of its own, with a display, and the programs that run in it.
import { execFileSync, spawnSync } from "node:child_process";
import { once } from "node:events";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { atExit, spawnOwned } from "./processes.js";
import { until } from "./wait.js";

export const BUILD = fileURLToPath(new URL("../build", import.meta.url));
export const built = (file) => path.join(BUILD, "windows", file);

const WINE_ENV = {
  LC_ALL: "C.UTF-8",
  WINEDEBUG: "-all",
  // No downloads, no entries in the user's menus, and none of the user's sound devices.
  WINEDLLOVERRIDES: "mscoree,mshtml,winemenubuilder.exe,winealsa.drv=",
  PULSE_SERVER: "unix:/nonexistent",
};

/** A new prefix takes a quarter of a minute, so one is made once and the others are its clones. */
function template() {
  const version = execFileSync("wine", ["--version"], { encoding: "utf8", stdio: "pipe" })
    .split(" ")[0]
    .trim();
  const prefix = path.join(BUILD, version);
  const script = `[ -e "$WINEPREFIX/ready" ] || { rm -rf "$WINEPREFIX"
    wine wineboot --init && wine winecfg -v win10 && wineserver -w && touch "$WINEPREFIX/ready"; }`;
  const env = { ...process.env, ...WINE_ENV, WINEPREFIX: prefix, DISPLAY: "" };
  execFileSync("flock", ["--close", `${prefix}.lock`, "sh", "-c", script], {
    env,
    stdio: "ignore",
  });
  return prefix;
}

/** The 700 MB of system files are hard links: replace one of them, never write into it. */
function clone(from, to) {
  const windows = path.join(from, "drive_c/windows");
  fs.cpSync(from, to, {
    recursive: true,
    verbatimSymlinks: true,
    filter: (file) => file !== windows,
  });
  execFileSync("cp", ["-al", windows, path.join(to, "drive_c")]);
}

async function startDisplay() {
  const options = [
    "-displayfd",
    "3",
    "-nolisten",
    "tcp",
    "-noreset",
    "-screen",
    "0",
    "1920x1080x24",
  ];
  const server = spawnOwned("Xvfb", options, { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  const [number] = await once(server.stdio[3], "data", { signal: AbortSignal.timeout(60_000) });
  return { name: `:${parseInt(number)}`, close: () => server.kill() };
}

/** A running Windows program. */
class Program {
  /** Unix sees only the low byte. Null while it runs, -1 when it was killed. */
  code = null;

  // Files rather than pipes, which Wine's own helpers would inherit and keep open.
  constructor(name, output, start, ended) {
    Object.assign(this, { name, output });
    const files = ["out", "err"].map((ending) => fs.openSync(`${output}.${ending}`, "w"));
    this.child = start(["ignore", ...files]).on("exit", (code) => {
      this.code = code ?? -1;
      ended();
    });
    files.forEach((file) => fs.closeSync(file));
  }

  get stdout() {
    return fs.readFileSync(`${this.output}.out`, "utf8");
  }

  get stderr() {
    return fs.readFileSync(`${this.output}.err`, "utf8");
  }

  /** The memory that it shares with no other process. */
  get privateBytes() {
    const counts = fs
      .readFileSync(`/proc/${this.child.pid}/smaps_rollup`, "utf8")
      .matchAll(/Private_\w+: +(\d+)/g);
    return [...counts].reduce((sum, [, kibibytes]) => sum + kibibytes * 1024, 0);
  }

  get cpuSeconds() {
    const fields = fs
      .readFileSync(`/proc/${this.child.pid}/stat`, "utf8")
      .split(") ")[1]
      .split(" ");
    return (Number(fields[11]) + Number(fields[12])) / 100;
  }

  async ended(limit) {
    await until(() => this.code !== null, `${this.name} to end`, limit);
    return { code: this.code, stdout: this.stdout, stderr: this.stderr };
  }

  async kill() {
    this.child.kill("SIGKILL");
    await this.ended();
  }
}

export class Wine {
  #programs = 0;
  #display;
  #remove;

  constructor() {
    fs.mkdirSync(path.join(BUILD, "testbeds"), { recursive: true });
    this.folder = fs.mkdtempSync(path.join(BUILD, "testbeds/"));
    this.prefix = path.join(this.folder, "prefix");
    this.env = { ...process.env, ...WINE_ENV, WINEPREFIX: this.prefix };
    this.#remove = atExit(() => {
      // Not -k9: a server that is killed outright leaves its programs behind.
      for (const option of ["-k", "-w"]) spawnSync("wineserver", [option], { env: this.env });
      fs.rmSync(this.folder, { recursive: true, force: true, maxRetries: 5 });
    });
    clone(template(), this.prefix);
  }

  /** Sets text or Buffer values, by default under HKLM. Only before `boot`; "" names the default. */
  preset(key, values, hive = "system.reg") {
    const escape = (text) =>
      text
        .replace(/[\\"]/g, "\\$&")
        .replace(/[^ -~]/g, (unit) => `\\x${unit.charCodeAt().toString(16).padStart(4, "0")}`);
    const written = (value) =>
      Buffer.isBuffer(value) ? `hex:${value.toString("hex").match(/../g)}` : `"${escape(value)}"`;
    const lines = Object.entries(values).map(
      ([name, value]) => `${name ? written(name) : "@"}=${written(value)}\n`,
    );
    fs.appendFileSync(path.join(this.prefix, hive), `\n[${escape(key)}] 0\n${lines.join("")}`);
  }

  async boot() {
    // The display has no window manager, for which Wine would wait 2 s whenever a window hides.
    this.preset("Software\\Wine\\X11 Driver", { Managed: "N" }, "user.reg");
    this.#display = await startDisplay();
    this.env.DISPLAY = this.#display.name;
    execFileSync("wineserver", ["--persistent"], { env: this.env, stdio: "ignore" });
    await this.run("cmd", ["/c", "exit"]);
  }

  close() {
    this.#remove();
    this.#display?.close();
  }

  /** The Unix path of something on drive C. */
  driveC(...parts) {
    return path.join(this.prefix, "drive_c", ...parts);
  }

  get profile() {
    return this.driveC("users", os.userInfo().username);
  }

  windowsPath(file) {
    const onC = file.startsWith(this.driveC());
    return `${onC ? `C:${file.slice(this.driveC().length)}` : `Z:${file}`}`.replaceAll("/", "\\");
  }

  /** Called with the `TESTBED_PROGRAM` of each program that ends. */
  onEnded = () => {};

  /** Options: `env`, `cwd`. */
  start(program, args = [], { env, cwd = this.driveC() } = {}) {
    const tag = `program-${++this.#programs}`;
    return new Program(
      path.basename(program),
      path.join(this.folder, tag),
      (stdio) =>
        spawnOwned("wine", [program, ...args], {
          env: { ...this.env, TESTBED_PROGRAM: tag, ...env },
          cwd,
          stdio,
        }),
      () => this.onEnded(tag),
    );
  }

  /** Gives `{ code, stdout, stderr }`. Options: those of `start`, and `limit` in milliseconds. */
  run(program, args, options = {}) {
    return this.start(program, args, options).ended(options.limit ?? 120_000);
  }

  /** `key` starts with HKLM or HKCU. Null when there is no such value. */
  async readRegistry(key, name) {
    const { stdout } = await this.run("reg", ["query", key, "/v", name]);
    return stdout.match(/REG_\w+ {4}(.*?)\r?$/m)?.[1] ?? null;
  }

  async writeRegistry(key, name, value, type = "REG_SZ") {
    const { code, stdout } = await this.run("reg", [
      "add",
      key,
      "/v",
      name,
      "/t",
      type,
      "/d",
      value,
      "/f",
    ]);
    if (code !== 0) throw new Error(`could not write ${key}\\${name}: ${stdout}`);
  }
}
