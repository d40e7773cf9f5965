// Opens a page of dist/ in Chromium against a scripted backend, with a clock that the test moves.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import path from "node:path";
import { after } from "node:test";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../../testbed/chromium.js";
import { installFakeShell } from "./fake-shell.js";

const ROOT = fileURLToPath(new URL("../..", import.meta.url));
const FONTS = path.join(ROOT, "node_modules/pretendard/dist/web/static/woff2");
const ORIGIN = "http://orvella.localhost";

export const MIC = "마이크 (USB Audio)";
export const HEADSET = "Headset (Wireless)";

const CONFIG = {
  input_device: MIC,
  volume: 1.4,
  muted: false,
  denoise_on: true,
  show_levels: false,
  gate_on: true,
  gate_vad: 0.4,
  gate_level: 0.03,
  mute_hotkey: "Ctrl+Alt+M",
  autostart: true,
  tray_minimize: true,
  set_as_default_mic: true,
  restore_default_mic_on_exit: true,
  overlay_enabled: true,
  overlay_sound: true,
  update_skipped: "",
  update_early: false,
};

const REPLIES = {
  "app.getVersion": "0.2.6",
  list_inputs: [HEADSET, MIC],
  mic_flow_state: { rev: 1, running: MIC, temp: false, waiting: false, notice: null, ask: null },
  engine_link: { kind: "flowing", text: "", retry: false, cause: "", cause_text: "" },
  meter: 0.2,
  warming: false,
  live: { in_db: -20, out_db: -23.46 },
  consumers: { names: [], summary: null },
  default_mic_status: { phase: "normal", last: null },
};

// x, y and workTop are physical pixels, the other lengths logical ones.
const FRAME = {
  width: 460,
  height: 640,
  chrome: 31,
  scale: 1,
  x: 100,
  y: 100,
  workTop: 0,
  workHeight: 1040,
  visible: true,
  minimized: false,
  documentHidden: false,
};

let browser;
after(async () => (await browser)?.close());

function serve(route, errors) {
  const { pathname } = new URL(route.request().url());
  const file = pathname.startsWith("/fonts/")
    ? path.join(FONTS, path.basename(pathname))
    : path.join(ROOT, "dist", pathname);
  if (existsSync(file)) return route.fulfill({ path: file });
  errors.push(`no such file: ${pathname}`);
  return route.abort();
}

/**
 * Opens `address` for the test `t`, which fails on any uncaught error in the page.
 *
 * `config`, `replies` and `frame` override the defaults above; setters store into the settings and
 * send `config-changed`, and any other command answers null. `failing` maps commands to failure
 * texts, `held` lists commands that wait for `release`. `bridge` is "core", "flat" or "none".
 * `prepare(page)` runs before the page loads.
 */
export async function openPage(t, address, options = {}) {
  const { config, replies, failing = {}, held = [], bridge = "core", prepare } = options;
  const frame = { ...FRAME, ...options.frame };
  browser ??= launchChromium();
  const page = await (
    await browser
  ).newPage({ viewport: { width: frame.width, height: frame.height } });
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.stack || error.message));
  // The stopped clock catches what a timer throws, and reports it on the console.
  page.on("console", (line) => {
    if (line.type() === "error" && /^\w*Error\b/.test(line.text())) errors.push(line.text());
  });
  t.after(async () => {
    await page.close();
    assert.deepEqual(errors, []);
  });

  await page.route(`${ORIGIN}/**`, (route) => serve(route, errors));
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(3_600_000);
  await page.addInitScript(installFakeShell, {
    config: { ...CONFIG, ...config },
    replies: { ...REPLIES, ...replies },
    failing,
    held,
    frame,
    bridge,
  });
  await prepare?.(page);
  await page.goto(`${ORIGIN}/${address}`);
  await page.evaluate(async () => void (await document.fonts.ready));

  const fake = (method, ...args) => page.evaluate(([m, a]) => window.fake[m](...a), [method, args]);
  const allCalls = () => page.evaluate(() => window.fake.calls);
  const calls = async (name) =>
    (await allCalls()).filter((c) => c.name === name).map((c) => c.args);
  return {
    page,
    /** Every call so far, as `{name, args}`. */
    allCalls,
    /** The argument objects of the calls of one command. */
    calls,
    forgetCalls: () => page.evaluate(() => void (window.fake.calls = [])),
    logs: async (tag) => (await calls("ui_log")).filter((l) => l.tag === tag).map((l) => l.msg),
    reply: (name, value) => fake("reply", name, value),
    fail: (name, text) => fake("fail", name, text),
    hold: (name) => fake("hold", name),
    /** Settles a held call, `{index, value, error}` all optional. The last one ends the hold. */
    release: (name, outcome = {}) => fake("release", name, outcome),
    emit: (name, payload) => fake("emit", name, payload),
    /** Changes the stored settings as another window would. */
    configure: (change) => fake("configure", change),
    setFrame: (change) => fake("setFrame", change),
    advance: (ms) => page.clock.runFor(ms),
    text: (selector) => page.textContent(selector),
    /** Gives the real viewport the height that the page asked for. */
    async applySize() {
      const height = await page.evaluate(() => innerHeight);
      await page.setViewportSize({ width: frame.width, height });
    },
  };
}
